// A ProjectSnapshot turned into the rows the exports write: the schedule by
// day with its strips, the shot list, the cast day-out-of-days rows, the
// crew calls of one day and the breakdown, each in its fixed order. The
// HTML call sheet and the set pack reuse `ordered_days`, `scene_cast`,
// `schedule` and `crew_rows`.
//
// Records that name missing scenes, elements or locations are left out (or
// shown without the missing part), never an error. Everything returned
// points into the snapshot. Pure functions; safe from any thread while
// the snapshot is unchanged.
#pragma once

#include "core/budget/evaluate/error.hpp"
#include "core/budget/evaluate/evaluate.hpp"
#include "core/production/call_sheet.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "export/fdx/fdx.hpp"
#include "export/xlsx/csv.hpp"
#include "export/xlsx/rows.hpp"
#include "export/xlsx/workbook_error.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::exports::project {

struct ShootDayNotFound {
  std::string id = {};
  friend bool operator==(const ShootDayNotFound&, const ShootDayNotFound&) = default;
};

using ProjectExportError =
    std::variant<ShootDayNotFound, BudgetError, xlsx::WorkbookError, fdx::FdxError>;

// "Shoot day {id} was not found.", the budget error's sentence, the
// workbook writer's or the screenplay writer's.
[[nodiscard]] std::string to_string(const ProjectExportError& error);

using OrderedDays = std::vector<std::pair<std::string_view, const ShootDay*>>;
using SceneCast = std::map<std::string_view, std::vector<std::uint32_t>, std::less<>>;
using ScenesById = std::map<std::string_view, const Scene*, std::less<>>;

// Every shoot day by day number, then date, then id.
[[nodiscard]] OrderedDays ordered_days(const ProjectSnapshot& snapshot);

// Scene id to the cast numbers of the elements tagged in it, ascending and
// without repeats; scenes without tagged cast have no entry.
[[nodiscard]] SceneCast scene_cast(const ProjectSnapshot& snapshot);

// Scene id to the lowest day number it is scheduled on; boneyard strips and
// strips of unknown days do not count.
[[nodiscard]] std::map<std::string_view, std::uint32_t, std::less<>> day_by_scene(
    const ProjectSnapshot& snapshot, const OrderedDays& days);

[[nodiscard]] ScenesById scenes_by_id(const ProjectSnapshot& snapshot);

// One ScheduleDay per ordered day, days without strips included; strips of
// unknown days are dropped.
[[nodiscard]] std::vector<xlsx::ScheduleDay> schedule(const ProjectSnapshot& snapshot,
                                                      const OrderedDays& days,
                                                      const ScenesById& scenes,
                                                      const SceneCast& cast);

// The day-out-of-days rows of the cast elements, by cast number.
[[nodiscard]] std::vector<xlsx::DoodRow> dood_rows(const ProjectSnapshot& snapshot,
                                                   const OrderedDays& days);

// The people called on `day`: each person's crew call on `sheet`, else the
// day's general call; nobody without either. People who play a part or
// hold a cast or client preset are left out, as from every list the whole
// unit receives. Sorted by department rank, then department text; one
// department keeps directory order.
[[nodiscard]] std::vector<xlsx::CrewRow> crew_rows(const ProjectSnapshot& snapshot,
                                                   const ShootDay& day, const CallSheet* sheet);

// Resolves the crew day (the given id, else the first day), builds every
// row list and hands them to `consumer`. ShootDayNotFound for an id that
// names no day, before anything is built. `budget`, when given, fills the
// budget lines from its evaluation. `only`, when given, builds just the rows
// the CSV text of that sheet writes.
template <class T>
using Consumer = std::function<xlsx::Result<T>(const xlsx::ProjectRows&)>;

[[nodiscard]] std::expected<xlsx::ProjectRows, ProjectExportError> project_rows(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> crew_day_id,
    const EvaluatedBudget* budget, std::optional<xlsx::Worksheet> only = std::nullopt);

template <class T>
[[nodiscard]] std::expected<T, ProjectExportError> with_workbook(
    const ProjectSnapshot& snapshot, std::optional<std::string_view> crew_day_id,
    const EvaluatedBudget* budget, const Consumer<T>& consumer,
    std::optional<xlsx::Worksheet> only = std::nullopt) {
  auto rows = project_rows(snapshot, crew_day_id, budget, only);
  if (!rows) return std::unexpected(rows.error());
  auto result = consumer(*rows);
  if (!result) return std::unexpected(ProjectExportError(result.error()));
  return std::move(*result);
}

}  // namespace kelvo::exports::project
