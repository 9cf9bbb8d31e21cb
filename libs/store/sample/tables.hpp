// The fixed tables of the sample production, as they are compiled into the
// program: the day plan, the tag quantities, the budget's edits and lines,
// the first day's daily values and the project's own header and settings.
// Each table is read once from its embedded JSON document through the codec
// and kept for the life of the program; a document that does not read is a
// build mistake, so reading asserts instead of returning an error.
// Safe from any thread: function-local statics, read only after building.
#pragma once

#include "core/budget/line.hpp"
#include "core/daily/daily_records.hpp"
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

// A point on an overhead plan, in feet.
struct PlanPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

// A drawn line of a plan: walls, windows, furniture, moves.
struct PlanPolyline {
  std::string id = {};
  std::string kind = {};
  std::vector<PlanPoint> points = {};
  friend bool operator==(const PlanPolyline&, const PlanPolyline&) = default;
};

struct PlanCamera {
  std::string id = {};
  double x = 0;
  double y = 0;
  std::string label = {};
  std::vector<std::string> shots = {};  // shot codes, "1A"
  double angle_deg = 0;
  double fov_deg = 0;
  friend bool operator==(const PlanCamera&, const PlanCamera&) = default;
};

// Where a performer stands; the node is named after the character.
struct PlanCastMark {
  double x = 0;
  double y = 0;
  std::uint32_t cast_num = 0;
  friend bool operator==(const PlanCastMark&, const PlanCastMark&) = default;
};

// A light from the fixture list; on a circuit it has a 20 A breaker.
struct PlanLight {
  std::string id = {};
  double x = 0;
  double y = 0;
  std::string label = {};
  std::string fixture_id = {};
  std::optional<std::string> circuit = {};
  double angle_deg = 0;
  friend bool operator==(const PlanLight&, const PlanLight&) = default;
};

// A node whose properties are given as they are stored.
struct PlanNode {
  std::string id = {};
  std::string kind = {};
  double x = 0;
  double y = 0;
  json::Value properties = {};
  friend bool operator==(const PlanNode&, const PlanNode&) = default;
};

struct OverheadPlan {
  std::string id = {};
  std::string scene = {};  // the scene number
  std::string name = {};
  double grid_width = 0;  // feet
  double grid_height = 0;
  std::vector<PlanPolyline> polylines = {};
  std::vector<PlanCamera> cameras = {};
  std::vector<PlanCastMark> cast_marks = {};
  std::vector<PlanLight> lights = {};
  std::vector<PlanNode> other_nodes = {};
  friend bool operator==(const OverheadPlan&, const OverheadPlan&) = default;
};

// The notes a department gets on the call sheets of days `first_day` to
// `last_day`.
struct DepartmentNoteRow {
  std::uint32_t first_day = 0;
  std::uint32_t last_day = 0;
  std::string department = {};
  std::string note = {};
  friend bool operator==(const DepartmentNoteRow&, const DepartmentNoteRow&) = default;
};

struct CallSheetNotes {
  std::string safety_note = {};  // on the days a safety element plays
  std::string background = {};   // the one day crew members play background
  std::vector<DepartmentNoteRow> department_notes = {};
  friend bool operator==(const CallSheetNotes&, const CallSheetNotes&) = default;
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
  std::string crew_phone_prefix = {};  // the office's number without its last three digits
  std::string mail_domain = {};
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
// The four overhead plans in order.
[[nodiscard]] std::span<const OverheadPlan> overhead_plans();
[[nodiscard]] const CallSheetNotes& call_sheet_notes();

}  // namespace kelvo::store::sample
