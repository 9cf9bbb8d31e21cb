/*
 * Turns JSON documents embedded in the program into typed rows that callers borrow. The Describe
 * specializations tie JSON keys to struct members, and the accessors at the end hand a document to
 * read_records for a list or read_document for a single object, which use those descriptions. An
 * accessor reads its document on the first call and returns a view of, or reference to, the same
 * static afterwards. list_entries stands apart: it splits the scene lists that the day plan keeps
 * as plain text.
 */
#include "store/sample/tables.hpp"

#include "store/sample/document.hpp"

#include <sstream>
#include <string_view>
#include <tuple>

namespace kelvo::embedded {
// The JSON texts, one for each accessor at the end; day plan, tag quantities and overheads hold
// lists of records, the other four a single object.
std::string_view sample_day_plan_document();
std::string_view sample_tag_quantities_document();
std::string_view sample_budget_document();
std::string_view sample_daily_document();
std::string_view sample_project_document();
std::string_view sample_overheads_document();
std::string_view sample_call_sheet_notes_document();
}  // namespace kelvo::embedded

namespace kelvo::json {

namespace sample = kelvo::store::sample;

// The pattern the other descriptions follow: `name` is the type's name and `fields` pairs a JSON
// key with a member pointer. The key is a string of its own, so renaming a member does not rename
// it, and a new member stays unknown to the codec until it is listed. std::tuple is needed because
// the members' types differ. The specializations stand before the accessors, since one must be
// declared before the first use that would instantiate the general template.
template <>
struct Describe<sample::DayPlanRow> {
  using R = sample::DayPlanRow;
  static constexpr std::string_view name = "DayPlanRow";
  static constexpr auto fields = std::tuple{
      field("day_num", &R::day_num),
      field("date", &R::date),
      field("general_call", &R::general_call),
      field("est_wrap", &R::est_wrap),
      field("scenes", &R::scenes),
      field("conditions", &R::conditions),
      field("high_f", &R::high_f),
      field("low_f", &R::low_f),
      field("wind_mph", &R::wind_mph),
  };
};

// Element and scene together pick the tag: `bg-crew` in scene 87 counts 100, while the same
// element in another scene needs a row of its own.
template <>
struct Describe<sample::TagQuantity> {
  using R = sample::TagQuantity;
  static constexpr std::string_view name = "TagQuantity";
  static constexpr auto fields =
      std::tuple{field("element_id", &R::element_id), field("scene", &R::scene),
                 field("quantity", &R::quantity)};
};

template <>
struct Describe<sample::BudgetGroupRow> {
  using R = sample::BudgetGroupRow;
  static constexpr std::string_view name = "BudgetGroupRow";
  static constexpr auto fields = std::tuple{field("id", &R::id), field("name", &R::name)};
};

// A basis point is a hundredth of a percent, so 2100 means 21%.
template <>
struct Describe<sample::BudgetFringeRow> {
  using R = sample::BudgetFringeRow;
  static constexpr std::string_view name = "BudgetFringeRow";
  static constexpr auto fields = std::tuple{field("id", &R::id), field("name", &R::name),
                                            field("basis_points", &R::basis_points)};
};

// Whole numbers of hundredths avoid fractions: SHOOT_DAYS at 1300 is 13.00 days.
template <>
struct Describe<sample::BudgetVariableRow> {
  using R = sample::BudgetVariableRow;
  static constexpr std::string_view name = "BudgetVariableRow";
  static constexpr auto fields =
      std::tuple{field("name", &R::name), field("hundredths", &R::hundredths)};
};

// `fringe_ids` names fringes by their `id`, such as `sag-ph`; an empty list means the account
// carries none. Reading does not compare the ids with the fringe table here, so a renamed fringe
// has to be changed in both places.
template <>
struct Describe<sample::BudgetAccountRow> {
  using R = sample::BudgetAccountRow;
  static constexpr std::string_view name = "BudgetAccountRow";
  static constexpr auto fields = std::tuple{field("code", &R::code), field("name", &R::name),
                                            field("fringe_ids", &R::fringe_ids)};
};

template <>
struct Describe<sample::BudgetTableLine> {
  using R = sample::BudgetTableLine;
  static constexpr std::string_view name = "BudgetTableLine";
  static constexpr auto fields = std::tuple{
      field("id", &R::id),
      field("account", &R::account),
      field("fixed_quantity_hundredths", &R::fixed_quantity_hundredths),
      field("rate_cents", &R::rate_cents),
      field("unit", &R::unit),
      field("description", &R::description),
  };
};

// `line_id` is the `id` of a table line, so orders depend on the ids given there.
template <>
struct Describe<sample::PurchaseOrderRow> {
  using R = sample::PurchaseOrderRow;
  static constexpr std::string_view name = "PurchaseOrderRow";
  static constexpr auto fields = std::tuple{
      field("line_id", &R::line_id),
      field("number", &R::number),
      field("vendor", &R::vendor),
      field("amount_cents", &R::amount_cents),
      field("deposit_cents", &R::deposit_cents),
  };
};

// The whole budget is one object whose six lists are read through the row descriptions above.
template <>
struct Describe<sample::BudgetTables> {
  using R = sample::BudgetTables;
  static constexpr std::string_view name = "BudgetTables";
  static constexpr auto fields = std::tuple{
      field("groups", &R::groups),           field("fringes", &R::fringes),
      field("variables", &R::variables),     field("accounts", &R::accounts),
      field("table_lines", &R::table_lines), field("purchase_orders", &R::purchase_orders),
  };
};

template <>
struct Describe<sample::ShotStatusRow> {
  using R = sample::ShotStatusRow;
  static constexpr std::string_view name = "ShotStatusRow";
  static constexpr auto fields = std::tuple{field("code", &R::code), field("status", &R::status)};
};

// The five times carry their dates, unlike the clock times of the day plan, because the day runs
// over midnight: the call is on 13 September at 18:30 and the wrap on the 14th at 06:12.
template <>
struct Describe<sample::DailyValues> {
  using R = sample::DailyValues;
  static constexpr std::string_view name = "DailyValues";
  static constexpr auto fields = std::tuple{
      field("call", &R::call),
      field("first_shot", &R::first_shot),
      field("meal_start", &R::meal_start),
      field("meal_end", &R::meal_end),
      field("wrap", &R::wrap),
      field("completed_scenes", &R::completed_scenes),
      field("notes", &R::notes),
      field("shot_statuses", &R::shot_statuses),
  };
};

// `target_page_eighths` counts eighths of a script page, so 72 is 9 pages.
template <>
struct Describe<sample::ProjectHeader> {
  using R = sample::ProjectHeader;
  static constexpr std::string_view name = "ProjectHeader";
  static constexpr auto fields = std::tuple{
      field("revision_id", &R::revision_id),
      field("revision_label", &R::revision_label),
      field("revision_color", &R::revision_color),
      field("source_format", &R::source_format),
      field("imported_at", &R::imported_at),
      field("title", &R::title),
      field("prodco", &R::prodco),
      field("region_preset", &R::region_preset),
      field("office_address", &R::office_address),
      field("office_phone", &R::office_phone),
      field("fixture_favorites", &R::fixture_favorites),
      field("voltage", &R::voltage),
      field("target_page_eighths", &R::target_page_eighths),
      field("crew_phone_prefix", &R::crew_phone_prefix),
      field("mail_domain", &R::mail_domain),
  };
};

template <>
struct Describe<sample::PlanPoint> {
  static constexpr std::string_view name = "PlanPoint";
  static constexpr auto fields =
      std::tuple{field("x", &sample::PlanPoint::x), field("y", &sample::PlanPoint::y)};
};

// The order of `points` is part of the data, since the line is drawn through them.
template <>
struct Describe<sample::PlanPolyline> {
  using R = sample::PlanPolyline;
  static constexpr std::string_view name = "PlanPolyline";
  static constexpr auto fields =
      std::tuple{field("id", &R::id), field("kind", &R::kind), field("points", &R::points)};
};

// `shots` is a list because one camera position can serve several shots.
template <>
struct Describe<sample::PlanCamera> {
  using R = sample::PlanCamera;
  static constexpr std::string_view name = "PlanCamera";
  static constexpr auto fields = std::tuple{
      field("id", &R::id),           field("x", &R::x),         field("y", &R::y),
      field("label", &R::label),     field("shots", &R::shots), field("angle_deg", &R::angle_deg),
      field("fov_deg", &R::fov_deg),
  };
};

template <>
struct Describe<sample::PlanCastMark> {
  using R = sample::PlanCastMark;
  static constexpr std::string_view name = "PlanCastMark";
  static constexpr auto fields =
      std::tuple{field("x", &R::x), field("y", &R::y), field("cast_num", &R::cast_num)};
};

// `circuit` is optional: a light without one is on no circuit, which differs from a circuit with
// an empty name.
template <>
struct Describe<sample::PlanLight> {
  using R = sample::PlanLight;
  static constexpr std::string_view name = "PlanLight";
  static constexpr auto fields = std::tuple{
      field("id", &R::id),
      field("x", &R::x),
      field("y", &R::y),
      field("label", &R::label),
      field("fixture_id", &R::fixture_id),
      field("circuit", &R::circuit),
      field("angle_deg", &R::angle_deg),
  };
};

// `properties` is a raw JSON value, so a node kind with its own set of properties fits without a
// new struct or description.
template <>
struct Describe<sample::PlanNode> {
  using R = sample::PlanNode;
  static constexpr std::string_view name = "PlanNode";
  static constexpr auto fields =
      std::tuple{field("id", &R::id), field("kind", &R::kind), field("x", &R::x), field("y", &R::y),
                 field("properties", &R::properties)};
};

// Nodes are sorted into lists by what they are, and `other_nodes` takes those that have no row
// type of their own.
template <>
struct Describe<sample::OverheadPlan> {
  using R = sample::OverheadPlan;
  static constexpr std::string_view name = "OverheadPlan";
  static constexpr auto fields = std::tuple{
      field("id", &R::id),
      field("scene", &R::scene),
      field("name", &R::name),
      field("grid_width", &R::grid_width),
      field("grid_height", &R::grid_height),
      field("polylines", &R::polylines),
      field("cameras", &R::cameras),
      field("cast_marks", &R::cast_marks),
      field("lights", &R::lights),
      field("other_nodes", &R::other_nodes),
  };
};

template <>
struct Describe<sample::DepartmentNoteRow> {
  using R = sample::DepartmentNoteRow;
  static constexpr std::string_view name = "DepartmentNoteRow";
  static constexpr auto fields =
      std::tuple{field("first_day", &R::first_day), field("last_day", &R::last_day),
                 field("department", &R::department), field("note", &R::note)};
};

template <>
struct Describe<sample::CallSheetNotes> {
  using R = sample::CallSheetNotes;
  static constexpr std::string_view name = "CallSheetNotes";
  static constexpr auto fields =
      std::tuple{field("safety_note", &R::safety_note), field("background", &R::background),
                 field("department_notes", &R::department_notes)};
};

}  // namespace kelvo::json

namespace kelvo::store::sample {

// Reading with >> splits at any run of whitespace, so doubled or leading spaces give no empty
// entries and an empty list gives an empty vector. The bar counts as an entry only with spaces
// around it: "24 25 | 44 | 18 86" gives seven entries, whereas "44|18" would stay one.
std::vector<std::string> list_entries(std::string_view list) {
  std::vector<std::string> out;
  std::istringstream in{std::string(list)};
  for (std::string entry; in >> entry;) out.push_back(entry);
  return out;
}

// The static is built on the first call, and threads arriving meanwhile wait for it. The span owns
// nothing, but it stays valid because the static it views lasts until the program ends.
std::span<const DayPlanRow> day_plan() {
  static const auto rows = read_records<DayPlanRow>(embedded::sample_day_plan_document());
  return rows;
}

std::span<const TagQuantity> tag_quantities() {
  static const auto rows = read_records<TagQuantity>(embedded::sample_tag_quantities_document());
  return rows;
}

// A single object rather than a list, hence read_document and a reference; callers that store the
// result by value copy all six lists.
const BudgetTables& budget_tables() {
  static const auto tables = read_document<BudgetTables>(embedded::sample_budget_document());
  return tables;
}

const DailyValues& daily_values() {
  static const auto values = read_document<DailyValues>(embedded::sample_daily_document());
  return values;
}

const ProjectHeader& project_header() {
  static const auto header = read_document<ProjectHeader>(embedded::sample_project_document());
  return header;
}

std::span<const OverheadPlan> overhead_plans() {
  static const auto plans = read_records<OverheadPlan>(embedded::sample_overheads_document());
  return plans;
}

// The document is read only when someone first asks for the notes, independently of the other
// tables.
const CallSheetNotes& call_sheet_notes() {
  static const auto notes =
      read_document<CallSheetNotes>(embedded::sample_call_sheet_notes_document());
  return notes;
}

}  // namespace kelvo::store::sample
