// The fixed tables of the sample production, as they are compiled into the
// program: the day plan, the tag quantities, the budget's edits and lines,
// the first day's daily values and the project's own header and settings.
// Each table is read once from its embedded JSON document through the codec
// and kept for the life of the program; a document that does not read is a
// build mistake, so reading asserts instead of returning an error.
// Safe from any thread: function-local statics, read only after building.
#pragma once

#include "core/daily/daily_records.hpp"
#include "core/budget/line.hpp"
#include "core/json/json.hpp"
#include "core/model/script_revision.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// One shoot day of the schedule. `scenes` holds scene numbers separated by
// single spaces, with a lone "|" between two scenes where the company moves;
// a wrap earlier than the call falls on the next morning.
struct DayPlanRow {
  std::uint32_t day_num = 0;
  Date date = {};
  Time general_call = {};
  Time est_wrap = {};
  std::string scenes = {};
  std::string conditions = {};
  std::int16_t high_f = 0;
  std::int16_t low_f = 0;
  std::uint16_t wind_mph = 0;
  friend bool operator==(const DayPlanRow&, const DayPlanRow&) = default;
};

// A tag of `element_id` in scene number `scene` counts `quantity`; every
// other tag counts 1.
struct TagQuantity {
  std::string element_id = {};
  std::string scene = {};
  std::uint32_t quantity = 0;
  friend bool operator==(const TagQuantity&, const TagQuantity&) = default;
};

struct BudgetGroupRow {
  std::string id = {};
  std::string name = {};
  friend bool operator==(const BudgetGroupRow&, const BudgetGroupRow&) = default;
};

struct BudgetFringeRow {
  std::string id = {};
  std::string name = {};
  std::uint32_t basis_points = 0;
  friend bool operator==(const BudgetFringeRow&, const BudgetFringeRow&) = default;
};

// The variable's id is its name.
struct BudgetVariableRow {
  std::string name = {};
  std::uint32_t hundredths = 0;
  friend bool operator==(const BudgetVariableRow&, const BudgetVariableRow&) = default;
};

// The account's id is its code.
struct BudgetAccountRow {
  std::string code = {};
  std::string name = {};
  std::vector<std::string> fringe_ids = {};
  friend bool operator==(const BudgetAccountRow&, const BudgetAccountRow&) = default;
};

// A budget line of its own, never fringed.
struct BudgetTableLine {
  std::string id = {};
  std::string account = {};
  std::optional<std::uint32_t> fixed_quantity_hundredths = {};  // none: the shoot-days variable
  std::int64_t rate_cents = 0;
  BudgetUnit unit = BudgetUnit::Flat;
  std::string description = {};
  friend bool operator==(const BudgetTableLine&, const BudgetTableLine&) = default;
};

// A purchase order on a table line and the deposit paid against it.
struct PurchaseOrderRow {
  std::string line_id = {};
  std::string number = {};
  std::string vendor = {};
  std::int64_t amount_cents = 0;
  std::int64_t deposit_cents = 0;
  friend bool operator==(const PurchaseOrderRow&, const PurchaseOrderRow&) = default;
};

struct BudgetTables {
  std::vector<BudgetGroupRow> groups = {};  // in position order
  std::vector<BudgetFringeRow> fringes = {};
  std::vector<BudgetVariableRow> variables = {};
  std::vector<BudgetAccountRow> accounts = {};
  std::vector<BudgetTableLine> table_lines = {};
  std::vector<PurchaseOrderRow> purchase_orders = {};
  friend bool operator==(const BudgetTables&, const BudgetTables&) = default;
};

struct ShotStatusRow {
  std::string code = {};  // the shot code, "1A"
  DailyShotStatus status = DailyShotStatus::Pending;
  friend bool operator==(const ShotStatusRow&, const ShotStatusRow&) = default;
};

// What happened on the first shoot day.
struct DailyValues {
  PrimitiveDateTime call = {};
  PrimitiveDateTime first_shot = {};
  PrimitiveDateTime meal_start = {};
  PrimitiveDateTime meal_end = {};
  PrimitiveDateTime wrap = {};
  std::vector<std::string> completed_scenes = {};  // scene numbers
  std::string notes = {};
  std::vector<ShotStatusRow> shot_statuses = {};
  friend bool operator==(const DailyValues&, const DailyValues&) = default;
};

// The script revision, the title and the settings the project opens with.
struct ProjectHeader {
  std::string revision_id = {};
  std::string revision_label = {};
  std::string revision_color = {};
  ScriptFormat source_format = ScriptFormat::Fountain;
  OffsetDateTime imported_at = {};
  std::string title = {};
  std::string prodco = {};
  std::string region_preset = {};
  std::string office_address = {};  // the production office location's
  std::string office_phone = {};
  std::vector<std::string> fixture_favorites = {};
  std::uint32_t voltage = 0;
  std::uint32_t target_page_eighths = 0;
  friend bool operator==(const ProjectHeader&, const ProjectHeader&) = default;
};

// The entry of a scene list that stands for a company move.
inline constexpr std::string_view company_move_entry = "|";

// The entries of a scene list, split at spaces: scene numbers and "|".
[[nodiscard]] std::vector<std::string> list_entries(std::string_view list);

// The 13 shoot days in day order.
[[nodiscard]] std::span<const DayPlanRow> day_plan();
// The 14 tag quantities.
[[nodiscard]] std::span<const TagQuantity> tag_quantities();
[[nodiscard]] const BudgetTables& budget_tables();
[[nodiscard]] const DailyValues& daily_values();
[[nodiscard]] const ProjectHeader& project_header();

}  // namespace kelvo::store::sample
