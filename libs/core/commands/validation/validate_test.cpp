#include "core/commands/validation/validate.hpp"

#include "core/json/json.hpp"
#include "core/testing/time.hpp"
#include "core/testing/validation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kelvo {
namespace {

using testing::expect_validation;
using testing::ValidationCase;
using testing::with;

constexpr std::string_view blank_id = "Expected a nonempty identifier.";
constexpr std::string_view blank_text = "Expected nonempty text.";
constexpr std::string_view bad_label =
    "Enter a nonblank unit or episode label of at most 80 characters.";
constexpr std::string_view not_positive = "Expected a finite positive measurement.";
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

const std::string nul_inside("s\0x", 3);

Command unit_change(std::string unit) {
  return command::SetShootDayUnit{.shoot_day_id = "d1", .unit = std::move(unit)};
}

Command rain_swap(std::vector<std::string> covers) {
  return command::RainSwapDay{.shoot_day_id = "d1", .cover_scene_ids = std::move(covers)};
}

TEST(CommandValidation, IdsAreNonblankWithoutNulAndKeptUntrimmed) {
  const ValidationCase cases[] = {
      {"plain id", command::DeleteTake{.id = "t1"}, ""},
      {"spaces around a letter", command::DeleteTake{.id = " t "}, ""},
      {"empty", command::DeleteTake{.id = ""}, blank_id},
      {"spaces and tabs", command::DeleteTake{.id = " \t "}, blank_id},
      {"no-break spaces", command::DeleteTake{.id = "\u00A0\u00A0"}, blank_id},
      {"NUL after letters", command::DeleteTake{.id = nul_inside}, blank_id},
      {"optional id absent", command::SetActiveRevision{}, ""},
      {"optional id blank", command::SetActiveRevision{.id = " "}, blank_id},
      {"move to boneyard", command::MoveStrip{.id = "st1"}, ""},
      {"move to blank day", command::MoveStrip{.id = "st1", .to_day_id = "\u3000"}, blank_id},
  };
  expect_validation(cases);
}

TEST(CommandValidation, ScheduleLabelsAreTightEightyCharacterTexts) {
  const ValidationCase cases[] = {
      {"Main", unit_change("Main"), ""},
      {"two words", unit_change("Second Unit"), ""},
      {"80 characters", unit_change(std::string(80, 'u')), ""},
      {"80 two-byte characters", unit_change([] {
         std::string s;
         for (int i = 0; i < 80; ++i) s += "\u00E9";
         return s;
       }()),
       ""},
      {"81 characters", unit_change(std::string(81, 'u')), bad_label},
      {"empty", unit_change(""), bad_label},
      {"leading space", unit_change(" Main"), bad_label},
      {"trailing space", unit_change("Main "), bad_label},
      {"tab inside", unit_change("Ma\tin"), bad_label},
      {"line break", unit_change("Ma\nin"), bad_label},
      {"DEL", unit_change("Ma\x7Fin"), bad_label},
      {"NEL", unit_change("Ma\u0085in"), bad_label},
      {"NUL", unit_change(std::string("Ma\0in", 5)), bad_label},
      {"episode label checked",
       command::SetSceneScheduling{.scene_id = "s1", .episode = "", .unit = "Main"}, bad_label},
  };
  expect_validation(cases);
}

TEST(CommandValidation, UniqueListsCheckIdsInOrderThenRepeatsExactly) {
  const ValidationCase cases[] = {
      {"no cover scene", rain_swap({}), "Select at least one cover scene."},
      {"repeat", rain_swap({"s1", "s2", "s1"}), "Each cover scene can be selected once."},
      {"blank before repeat", rain_swap({"", "s1", "s1"}), blank_id},
      {"case differs", rain_swap({"s1", "S1"}), ""},
      {"space differs", rain_swap({"s1", " s1"}), ""},
      {"no gear", command::PushGearToBudget{.account_id = "a1"}, "Select at least one gear item."},
      {"gear repeat", command::PushGearToBudget{.gear_ids = {"g", "g"}, .account_id = "a1"},
       "Select each gear item only once."},
      {"gear account first", command::PushGearToBudget{.account_id = ""}, blank_id},
      {"no av rows", command::ReorderAvRows{.scene_id = "s1"}, "AV row order is empty."},
      {"av repeat", command::ReorderAvRows{.scene_id = "s1", .row_ids = {"r", "r"}},
       "AV row order contains duplicates."},
  };
  expect_validation(cases);
}

TEST(CommandValidation, CommandsOfIdsAndShortTextsCheckEachField) {
  const ValidationCase cases[] = {
      {"department note",
       command::SetDepartmentNote{.shoot_day_id = "d1",
                                  .new_sheet_id = "cs2",
                                  .department = "Camera",
                                  .note = "Long lens"},
       ""},
      {"blank department",
       command::SetDepartmentNote{
           .shoot_day_id = "d1", .new_sheet_id = "cs2", .department = " ", .note = "n"},
       blank_text},
      {"blank new sheet id",
       command::SetDepartmentNote{.shoot_day_id = "d1", .department = "Camera", .note = "n"},
       blank_id},
      {"actor name removed", command::SetActorName{.id = "e1"}, ""},
      {"blank actor name", command::SetActorName{.id = "e1", .value = "\t"}, blank_text},
      {"estimate of a blank scene", command::SetSceneEstimate{.id = "", .value = 90u}, blank_id},
      {"details of a blank shot", command::SetShotDetails{.id = " "}, blank_id},
      {"status of a blank shot",
       command::SetDailyShotStatus{
           .shoot_day_id = "d1", .shot_id = "", .value = DailyShotStatus::Shot},
       blank_id},
      {"capture on a blank day", command::SetDailyShotCapture{.shoot_day_id = "", .shot_id = "s"},
       blank_id},
      {"av row of a blank scene", command::UpsertAvRow{.id = "r1", .row = AvRow{.scene_id = ""}},
       blank_id},
      {"av row with blank shot",
       command::UpsertAvRow{.id = "r1", .row = AvRow{.scene_id = "s1", .shot_id = ""}}, blank_id},
      {"shot from a blank row", command::CreateShotFromAvRow{.row_id = "", .shot_id = "sh"},
       blank_id},
      {"blank project title",
       command::SetProjectDetails{.value = ProjectDetails{.region_preset = "us"}}, blank_text},
  };
  expect_validation(cases);
}

Command batch(std::vector<Command> members) { return command::Batch{std::move(members)}; }

Command nested(int depth, Command innermost) {
  Command c = batch({std::move(innermost)});
  for (int i = 1; i < depth; ++i) c = batch({std::move(c)});
  return c;
}

TEST(CommandValidation, BatchesAreNonemptyAndNestSixteenDeep) {
  const Command valid = command::DeleteTake{.id = "t1"};
  const ValidationCase cases[] = {
      {"empty", batch({}), "A command batch cannot be empty."},
      {"empty inside", batch({valid, batch({})}), "A command batch cannot be empty."},
      {"16 deep", nested(16, valid), ""},
      {"17 deep", nested(17, valid), "Command batches are nested too deeply."},
      {"empty at depth 16: emptiness first", nested(16, batch({})),
       "A command batch cannot be empty."},
      {"second member invalid", batch({valid, command::DeleteAvRow{.id = ""}}), blank_id},
      {"first of two invalid members", batch({unit_change(""), command::DeleteAvRow{.id = ""}}),
       bad_label},
      {"enrollment alone, detaching", command::SetLiveEnrollment{}, ""},
      {"enrollment in batch, detaching", batch({command::SetLiveEnrollment{}}),
       "Live enrollment must be a standalone local edit."},
      {"enrollment in batch, attaching",
       batch({command::SetLiveEnrollment{
           LiveEnrollment{.live_id = "", .endpoint = "", .client_id = ""}}}),
       "Live enrollment must be a standalone local edit."},
  };
  expect_validation(cases);
}

LiveEnrollment enrollment(std::string live_id, std::string client_id, std::string endpoint) {
  return {.live_id = std::move(live_id),
          .endpoint = std::move(endpoint),
          .client_id = std::move(client_id)};
}

Command enroll(std::string live_id, std::string client_id, std::string endpoint = "https://live") {
  return command::SetLiveEnrollment{
      enrollment(std::move(live_id), std::move(client_id), std::move(endpoint))};
}

TEST(CommandValidation, LiveIdsAreShortIdsBeforeTheEndpoint) {
  std::string three_byte;
  for (int i = 0; i < 64; ++i) three_byte += "\u20AC";
  const ValidationCase cases[] = {
      {"valid", enroll("proj-1", "client_1"), ""},
      {"128 bytes", enroll(std::string(128, 'p'), "c"), ""},
      {"129 bytes", enroll(std::string(129, 'p'), "c"), "Live ID is too long."},
      {"64 three-byte characters", enroll(three_byte, "c"), "Live ID is too long."},
      {"blank live id before length", enroll(" ", std::string(200, 'c')), blank_id},
      {"blank client id although live id too long", enroll(std::string(200, 'p'), ""), blank_id},
      {"length before endpoint", enroll(std::string(129, 'p'), "c", " "), "Live ID is too long."},
      {"blank endpoint", enroll("p", "c", "   "), "Live endpoint is required."},
      {"endpoint not an address", enroll("p", "c", "not a url"), ""},
      // Ids that would change a URL unencoded are still ids.
      {"slash in live id", enroll("a/b", "c"), ""},
      {"dot-dot client id", enroll("p", ".."), ""},
  };
  expect_validation(cases);
}

Scene valid_scene() {
  Scene s;
  s.script.heading = "INT. MILL - DAY";
  s.script.length.eighths = 1;
  return s;
}

Command set_scene(Scene s) { return command::SetScene{.id = "s1", .value = std::move(s)}; }

TEST(CommandValidation, ScenesCheckUnitLocationOmissionLengthThenHeading) {
  const Scene base = valid_scene();
  const ValidationCase cases[] = {
      {"valid, one eighth", set_scene(base), ""},
      {"deletion", command::SetScene{.id = "s1"}, ""},
      {"deletion with blank id", command::SetScene{.id = ""}, blank_id},
      {"omitted status, script not omitted",
       set_scene(with(base, [](Scene& s) { s.status = SceneStatus::Omitted; })),
       "Scene omission and status must agree."},
      {"script omitted, status not",
       set_scene(with(base, [](Scene& s) { s.script.omitted = true; })),
       "Scene omission and status must agree."},
      {"omitted both ways",
       set_scene(with(base,
                      [](Scene& s) {
                        s.script.omitted = true;
                        s.status = SceneStatus::Omitted;
                      })),
       ""},
      {"zero eighths though omitted",
       set_scene(with(base,
                      [](Scene& s) {
                        s.script.omitted = true;
                        s.status = SceneStatus::Omitted;
                        s.script.length.eighths = 0;
                      })),
       "Scene length must be at least 1/8."},
      {"blank heading", set_scene(with(base, [](Scene& s) { s.script.heading = " "; })),
       "Scene heading cannot be blank."},
      {"heading with NUL passes",
       set_scene(with(base, [](Scene& s) { s.script.heading = nul_inside; })), ""},
      {"unit before heading",
       set_scene(with(base,
                      [](Scene& s) {
                        s.script.heading = "";
                        s.unit = "";
                      })),
       bad_label},
      {"blank location id", set_scene(with(base, [](Scene& s) { s.location_id = ""; })), blank_id},
  };
  expect_validation(cases);
}

Command set_element(Element e) { return command::SetElement{.id = "e1", .value = std::move(e)}; }
Command set_day(ShootDay d) { return command::SetShootDay{.id = "d1", .value = std::move(d)}; }
Command tag(std::optional<Tag> t) {
  return command::TagElement{.scene_id = "s1", .element_id = "e1", .value = std::move(t)};
}

TEST(CommandValidation, BreakdownRecordsCheckTheirFieldsInOrder) {
  const Element element{.category = "Cast", .name = "Ana"};
  const ValidationCase cases[] = {
      {"element without cast number", set_element(element), ""},
      {"cast number 0", set_element(with(element, [](Element& e) { e.cast_num = 0; })),
       "Cast numbers start at one."},
      {"name before category",
       set_element(with(element,
                        [](Element& e) {
                          e.name = "";
                          e.category = "";
                        })),
       "Element name cannot be blank."},
      {"blank category", set_element(with(element, [](Element& e) { e.category = "\t"; })),
       "Element category cannot be blank."},
      {"day 1", set_day(ShootDay{.day_num = 1}), ""},
      {"day 0", set_day(ShootDay{.day_num = 0}), "Shoot-day numbers start at one."},
      {"day unit first", set_day(ShootDay{.day_num = 0, .unit = " "}), bad_label},
      {"untag", tag(std::nullopt), ""},
      {"quantity 0 before span", tag(Tag{.span = ScriptSpan{.start = 2, .end = 2}, .quantity = 0}),
       "Tag quantity must be positive."},
      {"empty span", tag(Tag{.span = ScriptSpan{.start = 2, .end = 2}, .quantity = 1}),
       "Script tag range must be nonempty."},
      {"span 3 to 4", tag(Tag{.span = ScriptSpan{.start = 3, .end = 4}, .quantity = 1}), ""},
      {"revision blank label",
       command::SetScriptRevision{.id = "r1", .value = ScriptRevision{.label = "", .color = ""}},
       "Revision label cannot be blank."},
      {"revision blank color",
       command::SetScriptRevision{.id = "r1",
                                  .value = ScriptRevision{.label = "Blue", .color = " "}},
       "Revision color cannot be blank."},
  };
  expect_validation(cases);
}

StripItem scene_strip(std::optional<std::string> day, std::uint32_t position) {
  return {
      .day_id = std::move(day), .position = position, .kind = strip_kind::Scene{.scene_id = "s1"}};
}

Command draft(json::Keyed<StripItem> strips) {
  return command::SetAlternateStripboard{
      .id = "alt", .value = AlternateStripboard{.name = "Draft", .strips = std::move(strips)}};
}

TEST(CommandValidation, StripsAndDraftBoardsCheckIdsKindsAndPlaces) {
  const ValidationCase cases[] = {
      {"day break without day",
       command::SetStrip{.id = "st", .value = StripItem{.kind = strip_kind::DayBreak{}}}, ""},
      {"banner of one tab",
       command::SetStrip{.id = "st", .value = StripItem{.kind = strip_kind::Banner{.label = "\t"}}},
       blank_text},
      {"scene strip without scene",
       command::SetStrip{.id = "st", .value = StripItem{.kind = strip_kind::Scene{}}}, blank_id},
      {"strip with blank day", command::SetStrip{.id = "st", .value = scene_strip("", 0)},
       blank_id},
      {"two boneyard strips at 1", draft({{"a", scene_strip({}, 1)}, {"b", scene_strip({}, 1)}}),
       "Draft strip positions must be unique within a day."},
      {"same position, other days",
       draft({{"a", scene_strip("d1", 1)}, {"b", scene_strip("d2", 1)}}), ""},
      {"boneyard and a day at the same position",
       draft({{"a", scene_strip({}, 1)}, {"b", scene_strip("d1", 1)}}), ""},
      {"repeated id before repeated place",
       draft({{"a", scene_strip("d1", 1)}, {"a", scene_strip("d1", 1)}}),
       "Draft strip IDs must be unique."},
      {"blank draft name",
       command::SetAlternateStripboard{.id = "alt", .value = AlternateStripboard{}}, blank_text},
  };
  expect_validation(cases);
}

Overhead valid_overhead() {
  return {.scene_id = "s1",
          .name = "Plan",
          .px_per_foot = 10,
          .grid_width_feet = 20,
          .grid_height_feet = 20};
}

Command set_overhead(Overhead o) { return command::SetOverhead{.id = "o1", .value = std::move(o)}; }
Command north(std::optional<double> angle) {
  return command::SetOverheadNorth{.overhead_id = "o1", .north_angle_deg = angle};
}
Command node(OverheadNode n) {
  return command::UpsertOverheadNode{.overhead_id = "o1", .node_id = "n1", .value = std::move(n)};
}

TEST(CommandValidation, OverheadsNeedPositiveScalesFiniteNodesAndANorthBelow360) {
  const Overhead base = valid_overhead();
  const ValidationCase cases[] = {
      {"valid", set_overhead(base), ""},
      {"px per foot 0", set_overhead(with(base, [](Overhead& o) { o.px_per_foot = 0; })),
       not_positive},
      {"negative zero height",
       set_overhead(with(base, [](Overhead& o) { o.grid_height_feet = -0.0; })), not_positive},
      {"infinite width",
       set_overhead(with(base, [](Overhead& o) { o.grid_width_feet = infinity; })), not_positive},
      {"subnormal scale",
       set_overhead(with(
           base, [](Overhead& o) { o.px_per_foot = std::numeric_limits<double>::denorm_min(); })),
       ""},
      {"blank name", set_overhead(with(base, [](Overhead& o) { o.name = ""; })),
       "Overhead name cannot be blank."},
      {"empty node key before its kind",
       set_overhead(with(base, [](Overhead& o) { o.nodes[""] = OverheadNode{.kind = ""}; })),
       blank_id},
      {"node far left", node(OverheadNode{.kind = "camera", .x = -1e300, .y = 0}), ""},
      {"node NaN", node(OverheadNode{.kind = "camera", .x = nan}),
       "Overhead coordinates must be finite."},
      {"node infinite y", node(OverheadNode{.kind = "camera", .y = -infinity}),
       "Overhead coordinates must be finite."},
      {"node kind one space", node(OverheadNode{.kind = " "}), "Overhead node needs a kind."},
      {"node kind with NUL passes", node(OverheadNode{.kind = nul_inside}), ""},
      {"north 0", north(0.0), ""},
      {"north 359.999", north(359.999), ""},
      {"north none", north(std::nullopt), ""},
      {"north 360", north(360.0), "Overhead north must be at least 0 and below 360 degrees."},
      {"north -0.5", north(-0.5), "Overhead north must be at least 0 and below 360 degrees."},
      {"north NaN", north(nan), "Overhead north must be at least 0 and below 360 degrees."},
      {"shot lens 0",
       command::SetShot{.id = "sh", .value = Shot{.scene_id = "s1", .code = "1A", .lens_mm = 0.0}},
       not_positive},
      {"shot blank code",
       command::SetShot{.id = "sh", .value = Shot{.scene_id = "s1", .code = " "}},
       "Shot code cannot be blank."},
  };
  expect_validation(cases);
}

ProjectDetails details(std::string_view settings_json) {
  return {.title = "Mill",
          .region_preset = "us",
          .settings = json::parse(settings_json).value_or(json::Value{})};
}

Command set_details(ProjectDetails d) { return command::SetProjectDetails{.value = std::move(d)}; }

TEST(CommandValidation, ProjectDetailsNeedTitleRegionAndReadablePlanningSettings) {
  const ValidationCase cases[] = {
      {"empty settings object", set_details(details("{}")), ""},
      {"blank prodco passes",
       set_details(with(details("{}"), [](ProjectDetails& d) { d.prodco = " "; })), ""},
      {"blank region",
       set_details(with(details("{}"), [](ProjectDetails& d) { d.region_preset = ""; })),
       blank_text},
      {"settings an array", set_details(details("[]")), "Project settings must be an object."},
      {"job number a number", set_details(details(R"({"job_number":5})")),
       "Invalid agreement preset, meal penalty rules, job number or PO number."},
      {"other keys ignored", set_details(details(R"({"currency":"EUR","job_number":"J-1"})")), ""},
      {"blank job number", set_details(details(R"({"job_number":"  "})")),
       "Agreement preset, job number and PO number must be nonempty text."},
      {"zero meal interval",
       set_details(
           details(R"({"meal_penalty_rules":{"interval_minutes":0,"penalty_minutes":30}})")),
       "Meal interval and penalty increment must be positive."},
  };
  expect_validation(cases);
}

Command set_person(std::vector<Tier> tiers, std::optional<std::int64_t> rate = {}) {
  return command::SetPerson{
      .id = "p1", .value = Person{.name = "Ana", .rate_cents = rate, .overtime = std::move(tiers)}};
}

Location valid_location() { return {.name = "Mill"}; }
Command set_location(Location l) { return command::SetLocation{.id = "l1", .value = std::move(l)}; }

TEST(CommandValidation, PeopleAndLocationsStayWithinTheirRanges) {
  const Location base = valid_location();
  constexpr std::string_view bad_tiers =
      "Overtime tiers must start later each time and pay at least 1x.";
  constexpr std::string_view bad_coordinates = "Location coordinates are outside their bounds.";
  const ValidationCase cases[] = {
      {"no tiers", set_person({}), ""},
      {"rising tiers", set_person({{480, 15'000}, {600, 20'000}}), ""},
      {"same start twice", set_person({{480, 15'000}, {480, 20'000}}), bad_tiers},
      {"below 1x", set_person({{480, 9'999}}), bad_tiers},
      {"negative rate", set_person({}, -1), "Rate cannot be negative."},
      {"zero rate", set_person({}, 0), ""},
      {"offset 1439", set_location(with(base, [](Location& l) { l.utc_offset_minutes = 1439; })),
       ""},
      {"offset -1439", set_location(with(base, [](Location& l) { l.utc_offset_minutes = -1439; })),
       ""},
      {"offset 1440", set_location(with(base, [](Location& l) { l.utc_offset_minutes = 1440; })),
       "UTC offset must be between -23:59 and +23:59."},
      {"offset before name",
       set_location(with(base,
                         [](Location& l) {
                           l.utc_offset_minutes = -1440;
                           l.name = "";
                         })),
       "UTC offset must be between -23:59 and +23:59."},
      {"scout photo twice",
       set_location(with(base,
                         [](Location& l) {
                           l.scout_asset_ids = {"a", "a"};
                         })),
       "Location scout photos cannot be listed twice."},
      {"name before coordinates",
       set_location(with(base,
                         [](Location& l) {
                           l.name = " ";
                           l.lat = 91;
                         })),
       blank_text},
      {"latitude 90, longitude -180",
       set_location(with(base,
                         [](Location& l) {
                           l.lat = 90;
                           l.lng = -180;
                         })),
       ""},
      {"latitude 91", set_location(with(base, [](Location& l) { l.lat = 91; })), bad_coordinates},
      {"longitude NaN", set_location(with(base, [](Location& l) { l.lng = nan; })),
       bad_coordinates},
  };
  expect_validation(cases);
}

Command set_sheet(CallSheet s) { return command::SetCallSheet{.id = "cs1", .value = std::move(s)}; }

CallSheet sheet_with_meals(std::vector<std::pair<std::string_view, std::string_view>> meals) {
  CallSheet s{.shoot_day_id = "d1", .version = 1};
  for (const auto& [start, end] : meals) {
    s.meals.push_back({.start = testing::local(start), .end = testing::local(end)});
  }
  return s;
}

CallSheet sheet_with_weather(std::optional<std::int16_t> high, std::optional<std::int16_t> low) {
  CallSheet s{.shoot_day_id = "d1", .version = 1};
  s.weather = CallSheetWeather{.high_f = high, .low_f = low};
  return s;
}

TEST(CommandValidation, CallSheetsCheckVersionWeatherKeysNotesAndMeals) {
  constexpr std::string_view meals_out_of_order = "Call-sheet meals must be chronological.";
  const CallSheet base{.shoot_day_id = "d1", .version = 1};
  const ValidationCase cases[] = {
      {"version 0", set_sheet(with(base, [](CallSheet& s) { s.version = 0; })),
       "Call-sheet versions start at one."},
      {"high 60 low 60", set_sheet(sheet_with_weather(60, 60)), ""},
      {"high 60 low 61", set_sheet(sheet_with_weather(60, 61)),
       "The weather low cannot exceed the high."},
      {"only low", set_sheet(sheet_with_weather({}, 90)), ""},
      {"crew key of spaces", set_sheet(with(base, [](CallSheet& s) { s.crew_calls["  "] = {}; })),
       blank_id},
      {"blank department note",
       set_sheet(with(base, [](CallSheet& s) { s.department_notes["Camera"] = " "; })), blank_text},
      {"meal 12:00 to 12:00",
       set_sheet(sheet_with_meals({{"2025-03-14 12:00:00.0", "2025-03-14 12:00:00.0"}})), ""},
      {"overlapping meals",
       set_sheet(sheet_with_meals({{"2025-03-14 12:00:00.0", "2025-03-14 13:00:00.0"},
                                   {"2025-03-14 12:30:00.0", "2025-03-14 13:30:00.0"}})),
       meals_out_of_order},
      {"back-to-back meals",
       set_sheet(sheet_with_meals({{"2025-03-14 12:00:00.0", "2025-03-14 12:30:00.0"},
                                   {"2025-03-14 12:30:00.0", "2025-03-14 13:00:00.0"}})),
       ""},
      {"meal ending before it starts",
       set_sheet(sheet_with_meals({{"2025-03-14 13:00:00.0", "2025-03-14 12:00:00.0"}})),
       meals_out_of_order},
  };
  expect_validation(cases);
}

ProjectAsset valid_asset() {
  return {.sha256 = std::string(64, 'a'), .mime = "image/png", .filename = "a.png"};
}
Command set_asset(ProjectAsset a) { return command::SetAsset{.id = "a1", .value = std::move(a)}; }

Take valid_take() { return {.shot_id = "sh1", .take_num = 1}; }

Command capture(FieldEdit edit) { return command::ApplyFieldCapture{.edit = std::move(edit)}; }
Command scout(double latitude, double longitude, double heading) {
  return capture(field_edit::ScoutPhoto{
      .location_id = "l1",
      .asset_id = "a1",
      .value =
          ScoutPhoto{.latitude = latitude, .longitude = longitude, .compass_heading = heading}});
}

TEST(CommandValidation, AssetsTakesAndFieldCaptureKeepTheirLimits) {
  const ProjectAsset asset = valid_asset();
  const ValidationCase cases[] = {
      {"valid asset without size", set_asset(asset), ""},
      {"uppercase digest",
       set_asset(with(asset, [](ProjectAsset& a) { a.sha256 = std::string(64, 'A'); })),
       "Expected an asset SHA-256 digest."},
      {"63-character digest",
       set_asset(with(asset, [](ProjectAsset& a) { a.sha256 = std::string(63, 'a'); })),
       "Expected an asset SHA-256 digest."},
      {"path in digest",
       set_asset(with(asset, [](ProjectAsset& a) { a.sha256 = "../" + std::string(61, 'a'); })),
       "Expected an asset SHA-256 digest."},
      {"width 0", set_asset(with(asset, [](ProjectAsset& a) { a.width = 0; })),
       "Asset dimensions must be positive."},
      {"blank filename", set_asset(with(asset, [](ProjectAsset& a) { a.filename = ""; })),
       blank_text},
      {"take 0",
       command::UpsertTake{.id = "t1", .take = with(valid_take(), [](Take& t) { t.take_num = 0; })},
       "Take numbers must be positive."},
      {"continuity repeat",
       command::UpsertTake{.id = "t1",
                           .take = with(valid_take(),
                                        [](Take& t) {
                                          t.continuity_asset_ids = {"a", "a"};
                                        })},
       "Continuity photos must be unique."},
      {"captured take 0",
       capture(field_edit::Take{.shoot_day_id = "d1",
                                .take_id = "t1",
                                .value = with(valid_take(), [](Take& t) { t.take_num = 0; })}),
       "Take numbers must be positive."},
      {"captured take blank id",
       capture(field_edit::Take{.shoot_day_id = "d1", .take_id = " ", .value = valid_take()}),
       blank_id},
      {"timer one day",
       command::SetDailyShotElapsed{.shoot_day_id = "d1", .shot_id = "s", .value = 86'400u}, ""},
      {"timer past one day",
       command::SetDailyShotElapsed{.shoot_day_id = "d1", .shot_id = "s", .value = 86'401u},
       "Shot timer must fit within one day."},
      {"captured timer past one day",
       capture(field_edit::Shot{.shoot_day_id = "d1", .shot_id = "s", .elapsed_seconds = 86'401u}),
       "Shot timer must fit within one day."},
      {"pushed scene blank",
       capture(field_edit::Dpr{.shoot_day_id = "d1",
                               .patch = DprPatch{.pushed_scene_ids = {"s1", ""}}}),
       blank_id},
      {"heading 0", scout(90, -180, 0), ""},
      {"heading 360", scout(0, 0, 360), "Scout GPS or compass heading is out of range."},
      {"latitude NaN", scout(nan, 0, 0), "Scout GPS or compass heading is out of range."},
  };
  expect_validation(cases);
}

}  // namespace
}  // namespace kelvo
