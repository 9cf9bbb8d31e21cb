// The project rows that the production workbook and the CSV sheets write,
// and that the HTML call sheet and the set pack share: plain records whose
// references point into one ProjectSnapshot and live no longer than it
// (never null). Built by project/rows.hpp.
#pragma once

#include "core/model/element.hpp"
#include "core/model/scene.hpp"
#include "core/model/shoot_day.hpp"
#include "core/model/shot.hpp"
#include "core/rules/dood.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelvo::exports::xlsx {

struct SceneRow {
  std::vector<std::uint32_t> cast = {};  // ascending, no repeats
  std::optional<std::uint32_t> estimate_minutes = {};
  const Scene* scene = nullptr;
  std::optional<std::string_view> location = {};  // the location's name
};

struct BannerRow {
  std::optional<std::uint32_t> duration_minutes = {};
  std::string_view label = {};
};

using ScheduleRow = std::variant<SceneRow, BannerRow>;

struct ScheduleDay {
  std::vector<ScheduleRow> rows = {};  // stripboard order; day breaks, omitted scenes left out
  const ShootDay* day = nullptr;
};

struct ShotRow {
  std::optional<std::uint32_t> day = {};  // the first day number the scene is scheduled on
  const Scene* scene = nullptr;
  const Shot* shot = nullptr;
  std::string_view subject = {};  // the details' subject, else the shot's notes
  std::optional<std::string_view> lens = {};
};

struct DoodRow {
  std::vector<std::optional<DoodCode>> codes = {};  // one per schedule day
  std::string_view character = {};
  std::string_view actor = {};  // empty when none is recorded
  std::uint32_t cast_num = 0;
};

struct CrewRow {
  std::vector<Date> work_dates = {};
  Time call = {};
  std::string_view department = {};
  std::string_view position = {};
  std::string_view name = {};
  std::string_view phone = {};  // empty when none
};

struct BreakdownRow {
  const Scene* scene = nullptr;
  const Element* element = nullptr;
  const Tag* tag = nullptr;
};

// One evaluated budget line as the workbook writes it.
struct BudgetLine {
  std::string_view account_code = {};
  std::string_view description = {};
  std::int64_t rate_cents = 0;  // after the rate multiplier
  std::uint32_t quantity_hundredths = 0;
  std::uint32_t fringe_basis_points = 0;
};

struct ProjectRows {
  std::string_view title = {};
  std::vector<ScheduleDay> schedule = {};
  std::vector<ShotRow> shots = {};
  std::vector<DoodRow> dood = {};
  std::vector<CrewRow> crew = {};
  std::vector<BreakdownRow> breakdown = {};
  std::vector<BudgetLine> budget_lines = {};  // in the budget's line order
  const ShootDay* crew_day = nullptr;         // none without shoot days
};

}  // namespace kelvo::exports::xlsx
