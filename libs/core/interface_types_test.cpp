#include "core/interface_types.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace kelvo {
namespace {

const json::Property* property(const json::TypeRegistry& types, std::string_view type,
                               std::string_view name) {
  const json::TypeDef* def = types.find(type);
  if (def == nullptr) return nullptr;
  for (const json::Property& p : def->properties) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

struct MarkCase {
  std::string_view type, name;
  bool nullable, has_default;
  std::string_view omit_when, doc;
};

void expect_marks(const json::TypeRegistry& types, std::span<const MarkCase> cases) {
  for (const MarkCase& c : cases) {
    const json::Property* p = property(types, c.type, c.name);
    ASSERT_NE(p, nullptr) << c.type << "." << c.name;
    EXPECT_EQ(p->nullable, c.nullable) << c.type << "." << c.name;
    EXPECT_EQ(p->has_default, c.has_default) << c.type << "." << c.name;
    EXPECT_EQ(p->omit_when, c.omit_when) << c.type << "." << c.name;
    EXPECT_EQ(p->doc, c.doc) << c.type << "." << c.name;
  }
}

TEST(InterfaceTypes, MarksAndDocumentationOfTheRecords) {
  json::TypeRegistry types;
  register_interface_types(types);
  const MarkCase cases[] = {
      {"ScriptScene", "number", true, false, "", ""},
      {"ScriptScene", "length", false, false, "", ""},
      {"ScriptBlock", "page_start", true, true, "", ""},
      {"ScriptBlock", "revisions", false, true, "", ""},
      {"BoardItem", "scene_ids", false, true, "Vec::is_empty",
       " Scenes this item refers to, alongside any SceneLink items on the board."},
      {"Scene", "script_day", true, false, "", ""},
      {"Scene", "location_id", true, true, "", ""},
      {"Scene", "is_cover_set", false, true, "is_false",
       " Edit scheduling fields on existing scenes through `SetSceneScheduling`."},
      {"Scene", "episode", true, true, "Option::is_none", ""},
      {"Scene", "unit", false, true, "is_main_unit", ""},
      {"Element", "cast_num", true, false, "", ""},
      {"Tag", "span", true, false, "", " Character offsets in a scene's ordered script blocks."},
      {"ShootDay", "unit", false, true, "is_main_unit",
       " Edit an existing day's unit through `SetShootDayUnit`."},
      {"ShootDay", "general_call", true, false, "", ""},
      {"StripItem", "day_id", true, false, "", ""},
      {"Shot", "captured_at", true, true, "", ""},
      {"Shot", "lens_mm", true, false, "", ""},
      {"Overhead", "underlay_asset_id", true, false, "", ""},
      {"DailyRecords", "actuals", false, false, "", ""},
      {"DailyRecords", "shot_captures", false, true, "BTreeMap::is_empty", ""},
      {"DailyRecords", "shot_elapsed_seconds", false, true, "BTreeMap::is_empty", ""},
      {"DailyActuals", "call", true, false, "", ""},
      {"DailyActuals", "meals", false, false, "", ""},
      {"DailyActuals", "completed_scene_ids", false, false, "",
       " Scenes the production marks complete, including scenes without a shot list."},
      {"DailyActuals", "pushed_scene_ids", false, true, "Vec::is_empty", ""},
      {"DailyActuals", "notes", false, true, "", ""},
      {"ProjectInfo", "active_revision", true, false, "", ""},
      {"ProjectPlanningSettings", "job_number", true, false, "", ""},
      {"ProjectDefaults", "default_sensor_id", true, false, "", ""},
      {"CompanyHeader", "logo_asset_id", true, true, "", ""},
      {"Budget", "groups", false, true, "BTreeMap::is_empty", ""},
      {"Budget", "template", true, true, "Option::is_none",
       " The template the budget was started from, when known."},
      {"BudgetAccount", "group_id", true, true, "Option::is_none",
       " Absent on older budgets; reading a budget files it by its code."},
      {"BudgetGroup", "position", false, false, "", " Groups sort by position, then id."},
      {"BudgetLine", "fringe_ids", true, false, "",
       " Inherit the account fringes when absent. An empty list overrides inheritance."},
      {"BudgetLine", "fringe_enabled", false, true, "", ""},
      {"BudgetLine", "day_breakdown", false, true, "Vec::is_empty",
       " An explicit split. Prep-only entries on a schedule-linked line add to\n"
       " the scheduled shoot days, or the undated manual quantity when locked."},
      {"BudgetLine", "unit", true, true, "Option::is_none",
       " Display only; the quantity alone sets the amount."},
      {"Payment", "payment_number", true, true, "Option::is_none", ""},
      {"Payment", "purchase_order_id", true, false, "", ""},
      {"ActualsTotals", "over", false, false, "", " Remaining is below zero."},
      {"StateSuta", "notes", false, true, "", ""},
      {"ScriptLine", "block_index", true, false, "", ""},
      {"ScriptLine", "start", false, false, "",
       " Half-open Unicode scalar range in the originating block."},
      {"DailyProgress", "scheduled_call", true, false, "", ""},
      {"DailyProgress", "scheduled_first_shot", true, true, "Option::is_none",
       " Shooting call from the latest call sheet."},
      {"DailyProgress", "scenes", false, true, "Vec::is_empty", ""},
      {"MealPenalty", "person_id", true, true, "Option::is_none",
       " `None` means the whole company, from the day's actual meals."},
      {"MealPenalty", "penalty_count", false, false, "",
       " Number of started penalty increments in this interval."},
      {"MealPenalty", "amount_cents", true, true, "Option::is_none",
       " Per-person planning estimate. `None` until a rate is known."},
      {"DailySceneRow", "scene_number", true, false, "", ""},
      {"DailySceneRow", "set", false, false, "", " The set as the heading names it."},
      {"DailySceneRow", "shot_eighths", false, false, "",
       " The full scene once complete; partial pages are not recorded, so they count as zero."},
  };
  expect_marks(types, cases);
  EXPECT_EQ(types.find("RevisionSpan")->doc, " Half-open Unicode scalar range within a paragraph.");
  EXPECT_EQ(types.find("ShootDay")->properties[5].type, json::named_type("JsValue"));
  EXPECT_EQ(types.find("Overhead")->properties[6].type,
            json::map_of(json::named_type("OverheadNode")));
  EXPECT_EQ(types.find("AlternateStripboard")->module, "kelvo_core::production");
  EXPECT_EQ(types.find("PageLength")->module, "kelvo_core::rules::eighths");
  EXPECT_EQ(types.find("ProjectInfo")->properties[5].type, json::named_type("JsValue"));
  EXPECT_EQ(types.find("DailyActuals")->properties[2].type,
            json::array_of(json::named_type("CallSheetMeal")));
  EXPECT_EQ(
      types.find("MealPenaltyRules")->doc,
      " Editable planning assumptions. The last configured rate repeats for further increments.");
  EXPECT_EQ(types.find("DomainEvent")->module, "kelvo_core::commands");
  EXPECT_EQ(types.find("LiveEnrollment"), nullptr);  // carried only inside its command
  EXPECT_EQ(types.find("Script"), nullptr);          // read only, never shown to the interface
  // Cent amounts reach the interface as plain numbers, every one below 2^53.
  EXPECT_EQ(types.find("BudgetLine")->properties[4].type, json::number_type("f64"));
  EXPECT_EQ(types.find("CostTotals")->properties[5].type, json::number_type("f64"));
  EXPECT_EQ(types.find("BudgetLine")->properties[2].type, json::number_type("u32"));
  EXPECT_EQ(types.find("BudgetDay")->properties[0].type, json::string_type());
  EXPECT_EQ(types.find("EvaluatedBudget")->module, "kelvo_core::budget::evaluate");
  EXPECT_EQ(types.find("BudgetTemplate")->module, "kelvo_core::budget::templates");
  EXPECT_EQ(types.find("BudgetUnit")->doc,
            R"( How a line's quantity reads: "15 days", "2 wks", "Flat".)");
  EXPECT_EQ(types.find("Sensor")->module, "kelvo_core::rules::optics");
  // Minutes and stretch indexes reach the interface as plain numbers.
  const json::TypeDef* alert = types.find("Alert");
  EXPECT_EQ(alert->variants[1].fields[0].type, json::number_type("f64"));
  EXPECT_EQ(alert->variants[1].fields[1].type, json::number_type("f64"));
  EXPECT_EQ(alert->variants[0].fields[0].type, json::number_type("f64"));
}

TEST(InterfaceTypes, EnumerationsListTheirVariantsInOrder) {
  json::TypeRegistry types;
  register_interface_types(types);
  const auto names = [&](std::string_view type) {
    std::vector<std::string> out;
    for (const json::VariantDef& v : types.find(type)->variants) out.push_back(v.name);
    return out;
  };
  EXPECT_EQ(names("TimeOfDay"),
            (std::vector<std::string>{"Day", "Night", "Dawn", "Dusk", "MagicHour", "Unspecified"}));
  EXPECT_EQ(names("Code"),
            (std::vector<std::string>{"SW", "W", "WF", "SWF", "H", "T", "R", "F", "WD", "P"}));
  EXPECT_EQ(names("BoardItemKind"),
            (std::vector<std::string>{"Image", "Note", "Text", "Arrow", "Palette", "SceneLink"}));
  const json::TypeDef* strip = types.find("StripKind");
  EXPECT_EQ(strip->variants[1].shape, json::VariantDef::Shape::Unit);
  const json::Property& duration = strip->variants[2].fields[1];
  EXPECT_TRUE(duration.nullable && duration.has_default);
  const json::TypeDef* page_start = types.find("ScriptPageStart");
  EXPECT_EQ(page_start->variants[1].shape, json::VariantDef::Shape::Newtype);
  const json::TypeDef* date = types.find("Date");
  EXPECT_TRUE(date->inline_at_use);
  EXPECT_EQ(date->alias, json::string_type());
}

TEST(InterfaceTypes, DirectoryAndSetRecordsCarryTheirMarksAndDocumentation) {
  json::TypeRegistry types;
  register_interface_types(types);
  const MarkCase cases[] = {
      {"Person", "role_preset", true, true, "Option::is_none",
       " Omit on creation to infer a preset, or on update to keep the stored preset."},
      {"Person", "deal_memo_date", true, true, "", ""},
      {"Person", "rate_cents", true, false, "", ""},
      {"Person", "is_global_saved", false, false, "", ""},
      {"Person", "work_days", false, true, "",
       " Explicit work dates in addition to call-sheet assignments."},
      {"Person", "cast_element_id", true, true, "Option::is_none",
       " The cast element this person plays, so cast rows can show the person's phone and deal."},
      {"Person", "overtime", false, true, "Vec::is_empty",
       " Daily overtime tiers in rising order, e.g. 1.5x after 10 h and 2x after 12 h."},
      {"Location", "hospital_hours", true, true, "", ""},
      {"Location", "utc_offset_minutes", true, true, "",
       " Fixed offset east of UTC, including any daylight saving adjustment."},
      {"Location", "scout_asset_ids", false, true, "", ""},
      {"CallSheet", "weather", true, true, "", ""},
      {"CallSheet", "meals", false, false, "", ""},
      {"CallSheet", "cast_calls", false, false, "", " Keys are cast element IDs."},
      {"CallSheet", "crew_calls", false, false, "", " Keys are directory person IDs."},
      {"CallSheet", "background_calls", false, true, "BTreeMap::is_empty",
       " Keys are background element IDs; status comes from the DOOD row of the same element."},
      {"CallSheet", "second_location_id", true, true, "Option::is_none",
       " A second location listed after the shoot day's own location."},
      {"CallSheet", "first_shot", true, true, "Option::is_none",
       " Scheduled first shot (shooting call)."},
      {"CastCallTimes", "on_set", true, false, "", ""},
      {"CallSheetWeather", "wind_mph", true, false, "", ""},
      {"Take", "lens_mm", true, false, "", ""},
      {"Take", "continuity_asset_ids", false, true, "", ""},
      {"AvRow", "shot_id", true, false, "", ""},
      {"ProjectAsset", "added_at", true, true, "Option::is_none",
       " RFC 3339 import time; absent for assets imported before it was recorded."},
      {"ProjectAsset", "byte_size", true, true, "Option::is_none", ""},
      {"DprPatch", "pushed_scene_ids", false, true, "", ""},
      {"DprPatch", "meal_1", true, false, "", ""},
  };
  expect_marks(types, cases);
  // 64-bit numbers reach the interface as plain doubles.
  EXPECT_EQ(property(types, "Person", "rate_cents")->type,
            json::nullable(json::number_type("f64")));
  EXPECT_EQ(property(types, "ProjectAsset", "byte_size")->type,
            json::nullable(json::number_type("f64")));
  EXPECT_EQ(property(types, "AvScene", "total_duration_seconds")->type, json::number_type("f64"));
  EXPECT_EQ(property(types, "AvScript", "total_duration_seconds")->type, json::number_type("f64"));
  EXPECT_EQ(property(types, "AvScene", "rows")->type,
            json::array_of(json::tuple_of({json::string_type(), json::named_type("AvRow")})));
  EXPECT_EQ(property(types, "Person", "work_days")->type, json::array_of(json::named_type("Date")));
  EXPECT_EQ(types.find("AleSource")->doc,
            " Source clip identity and exclusive-end, non-drop timecodes for an ALE log.");
  EXPECT_EQ(types.find("ResolveMarkerSource")->doc,
            " Real source media coordinates for a Resolve Media Pool clip marker.");
  EXPECT_EQ(types.find("AleFrameRate")->doc,
            " Avid-supported rates for the non-drop ALE interchange.");
  EXPECT_TRUE(types.find("DprPatch")->deny_unknown_fields);
  EXPECT_TRUE(types.find("ScoutPhoto")->deny_unknown_fields);
  EXPECT_FALSE(types.find("Person")->deny_unknown_fields);
  EXPECT_EQ(types.find("Person")->doc, "");
  EXPECT_EQ(types.find("Tier")->module, "kelvo_core::rules::overtime");
  EXPECT_EQ(types.find("FieldEdit")->module, "kelvo_core::field_capture");
  const json::TypeDef* edit = types.find("FieldEdit");
  ASSERT_EQ(edit->variants.size(), 4u);
  EXPECT_EQ(edit->variants[3].fields[2].type, json::nullable(json::named_type("ScoutPhoto")));
  std::vector<std::string> presets;
  for (const json::VariantDef& v : types.find("RolePreset")->variants) presets.push_back(v.name);
  EXPECT_EQ(presets, (std::vector<std::string>{"producer_upm", "ad_dept_head", "crew_day_scoped",
                                               "cast_agent_isolated", "client_agency_readonly"}));
}

}  // namespace
}  // namespace kelvo
