// The daily sides of one shoot day: a first panel with the day's scene
// table, then the screenplay of each of the day's scenes, in script order,
// on half-letter panels that are imposed two up on landscape sheets. The
// whole script is paginated, so page labels are those of the full script.
// Pure of its input; safe from any thread.
#pragma once

#include "core/json/json.hpp"
#include "core/script/script_scene.hpp"
#include "pdf/engine/engine.hpp"
#include "pdf/project/script/full_script.hpp"
#include "pdf/reports/schedule.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kelvo::pdf::sides {

// A scene strip of the day.
struct SideScene {
  reports::SceneRow row = {};
  std::size_t position = 0;  // in the project's scene order; never written
  friend bool operator==(const SideScene&, const SideScene&) = default;
};

struct DailySides {
  std::string production = {};
  std::uint32_t day = 0;
  std::string date = {};  // "Monday, March 3, 2025"
  reports::Revision revision = {};
  std::vector<SideScene> schedule = {};  // board order, each scene once
  friend bool operator==(const DailySides&, const DailySides&) = default;
};

// What the template reads.
struct SidesView {
  std::reference_wrapper<const DailySides> sheet;
  std::string scene_list = {};             // printed numbers joined by ", "
  std::vector<script::Scene> scenes = {};  // in script order
};

// The PDF: `script` is every scene's screenplay in scene order (a
// position indexes it), paginated whole. Data "scene at script index {}
// is missing or omitted" for an entry whose position is past the script
// or names a scene marked omitted (nothing is compiled); Render from the
// engine or the imposition.
[[nodiscard]] std::expected<Bytes, PdfError> render_daily_sides_with_options(
    TemplateKind kind, const DailySides& sides, std::span<const ScriptScene> script,
    const PrintOptions& options);

}  // namespace kelvo::pdf::sides

template <>
struct kelvo::json::Describe<kelvo::pdf::sides::SideScene> {
  static constexpr std::string_view name = "SideScene";
  static constexpr std::string_view module = "kelvo_pdf::sides";
  static constexpr std::string_view unlisted_members = "the position only orders the scenes";
  static constexpr auto fields = std::tuple{field("row", &pdf::sides::SideScene::row)};
};

template <>
struct kelvo::json::Describe<kelvo::pdf::sides::DailySides> {
  static constexpr std::string_view name = "DailySides";
  static constexpr std::string_view module = "kelvo_pdf::sides";
  static constexpr auto fields = std::tuple{
      field("production", &pdf::sides::DailySides::production),
      field("day", &pdf::sides::DailySides::day),
      field("date", &pdf::sides::DailySides::date),
      field("revision", &pdf::sides::DailySides::revision),
      field("schedule", &pdf::sides::DailySides::schedule),
  };
};

template <>
struct kelvo::json::Describe<kelvo::pdf::sides::SidesView> {
  static constexpr std::string_view name = "SidesView";
  static constexpr std::string_view module = "kelvo_pdf::sides";
  static constexpr auto fields = std::tuple{
      field("sheet", &pdf::sides::SidesView::sheet),
      field("scene_list", &pdf::sides::SidesView::scene_list),
      field("scenes", &pdf::sides::SidesView::scenes),
  };
};

// The sides print the script's lines, each in its paragraph's direction.
namespace kelvo::pdf {
template <>
inline constexpr bool sets_own_directions<sides::SidesView> = true;
}  // namespace kelvo::pdf
