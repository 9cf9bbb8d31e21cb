// The department breakdown: per element category, per shoot day, per
// scene, the tagged elements with quantity and notes. Optionally narrowed
// to one category (trimmed, ASCII case ignored) and to chosen days; with no
// days chosen every day is printed and then the scenes on none. A scene on
// two printed days is listed under the first only; omitted scenes and tags
// of missing scenes or elements print nowhere.
// Pure of the project; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "pdf/engine/parts.hpp"
#include "pdf/engine/pdf_error.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::pdf {
class Project;
}

namespace kelvo::pdf::department_breakdown {

struct ElementRow {
  std::string name = {};
  std::uint32_t quantity = 0;
  std::string notes = {};  // the element's, then the tag's, trimmed, a line feed between
  friend bool operator==(const ElementRow&, const ElementRow&) = default;
};

struct SceneGroup {
  std::string number = {};
  std::string heading = {};
  std::optional<std::string> script_day = {};
  std::vector<ElementRow> elements = {};
  friend bool operator==(const SceneGroup&, const SceneGroup&) = default;
};

struct DayGroup {
  std::optional<std::uint32_t> day = {};  // none: the scenes on no day
  std::optional<std::string> date = {};
  std::vector<SceneGroup> scenes = {};
  friend bool operator==(const DayGroup&, const DayGroup&) = default;
};

struct Department {
  std::string category = {};  // trimmed
  std::vector<DayGroup> days = {};
  friend bool operator==(const Department&, const Department&) = default;
};

struct DepartmentBreakdown {
  std::string production = {};
  reports::Revision revision = {};
  std::vector<Department> departments = {};  // by category in byte order
  friend bool operator==(const DepartmentBreakdown&, const DepartmentBreakdown&) = default;
};

// Data "shoot day {id} was not found" for the first id that names no day.
[[nodiscard]] std::expected<DepartmentBreakdown, PdfError> department_breakdown_input(
    const Project& project, const std::optional<std::string>& category,
    std::span<const std::string> shoot_day_ids);

// The table rows `breakdown` prints: each scene's line and its elements.
[[nodiscard]] std::size_t breakdown_rows(const DepartmentBreakdown& breakdown);

// The parts of a long breakdown under `limits`: runs of whole day groups. A
// department cut between parts starts each of its parts with its title.
[[nodiscard]] std::vector<DepartmentBreakdown> breakdown_parts(const DepartmentBreakdown& breakdown,
                                                               const PartLimits& limits);

// The PDF, compiled with `kind` (the breakdown's template); a breakdown of
// more table rows than one compile prints under `limits` is compiled in
// parts. The document-size refusal of parts.hpp (nothing is compiled), or
// Render from the engine.
[[nodiscard]] std::expected<Bytes, PdfError> render_breakdown(TemplateKind kind,
                                                              const DepartmentBreakdown& breakdown,
                                                              const PrintOptions& options,
                                                              const PartLimits& limits = {});

}  // namespace kelvo::pdf::department_breakdown

namespace kelvo::json {
namespace db = pdf::department_breakdown;

template <>
struct Describe<db::ElementRow> {
  static constexpr std::string_view name = "ElementRow";
  static constexpr std::string_view module = "kelvo_pdf::project::department_breakdown";
  static constexpr auto fields = std::tuple{
      field("name", &db::ElementRow::name),
      field("quantity", &db::ElementRow::quantity),
      field("notes", &db::ElementRow::notes),
  };
};
template <>
struct Describe<db::SceneGroup> {
  static constexpr std::string_view name = "SceneGroup";
  static constexpr std::string_view module = "kelvo_pdf::project::department_breakdown";
  static constexpr auto fields = std::tuple{
      field("number", &db::SceneGroup::number),
      field("heading", &db::SceneGroup::heading),
      field("script_day", &db::SceneGroup::script_day),
      field("elements", &db::SceneGroup::elements),
  };
};
template <>
struct Describe<db::DayGroup> {
  static constexpr std::string_view name = "DayGroup";
  static constexpr std::string_view module = "kelvo_pdf::project::department_breakdown";
  static constexpr auto fields = std::tuple{
      field("day", &db::DayGroup::day),
      field("date", &db::DayGroup::date),
      field("scenes", &db::DayGroup::scenes),
  };
};
template <>
struct Describe<db::Department> {
  static constexpr std::string_view name = "Department";
  static constexpr std::string_view module = "kelvo_pdf::project::department_breakdown";
  static constexpr auto fields = std::tuple{
      field("category", &db::Department::category),
      field("days", &db::Department::days),
  };
};
template <>
struct Describe<db::DepartmentBreakdown> {
  static constexpr std::string_view name = "DepartmentBreakdown";
  static constexpr std::string_view module = "kelvo_pdf::project::department_breakdown";
  static constexpr auto fields = std::tuple{
      field("production", &db::DepartmentBreakdown::production),
      field("revision", &db::DepartmentBreakdown::revision),
      field("departments", &db::DepartmentBreakdown::departments),
  };
};

}  // namespace kelvo::json
