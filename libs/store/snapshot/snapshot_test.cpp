/*
 * Writes records through the row functions and raw SQL, reads them back through a bundle, and
 * compares the result with values built by hand. The snapshot tests cover a full production after
 * reopening, a project with nothing but its row, a project id that does not match, and a budget
 * large enough to be decoded on its own thread. The last test checks the counts and strip colours
 * of the bundle summary. Small builders make the scenes, days and strips, so the written and the
 * expected records come from the same values.
 */
#include "store/snapshot/snapshot.hpp"

#include "core/budget/groups/groups.hpp"
#include "store/assets/boards.hpp"
#include "store/bundle/bundle.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/details.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"
#include "store/sqlite/transaction.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::store {
namespace {

using bundle::Bundle;
using testing::expect_ok;
using testing::record;

// A complete scene record to start from; scene() overwrites its number, length, sort key, place
// and time of day, and the other values stay the same in each scene it builds.
constexpr std::string_view scene_json =
    R"({"script":{"number":"1","heading":"EXT. ROOF - NIGHT","int_ext":"Exterior",)"
    R"("location":"ROOF","time_of_day":"Night","length":{"eighths":1,"manual":false},)"
    R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,"synopsis":"",)"
    R"("script_day":null,"location_id":null,"status":"Unchanged"})";

// Builds a scene that differs only in what the tests look at. For example, scene("1", 8, 1) is
// number 1, eight eighths long, with sort key 1, and an exterior at night by default.
Scene scene(std::string number, std::uint32_t eighths, std::uint32_t sort_key,
            InteriorExterior place = InteriorExterior::Exterior,
            TimeOfDay time = TimeOfDay::Night) {
  Scene out = record<Scene>(scene_json);
  out.script.number = std::move(number);
  out.script.length.eighths = eighths;
  out.sort_key = sort_key;
  out.script.int_ext = place;
  out.script.time_of_day = time;
  return out;
}

// Only the number differs between days. The date is the same for each, so the order in which days
// read back can only be told by day_num or by id.
ShootDay day(std::uint32_t number) {
  ShootDay out = record<ShootDay>(
      R"({"day_num":1,"date":"2025-03-14","general_call":"07:00:00.0","est_wrap":null,)"
      R"("location_id":null,"weather":{"sky":"rain"}})");
  out.day_num = number;
  return out;
}

// Without a day id the strip belongs to no shoot day, which the summary test below counts as the
// boneyard.
StripItem scene_strip(std::optional<std::string> day_id, std::uint32_t position,
                      std::string scene_id) {
  return StripItem{.day_id = std::move(day_id),
                   .position = position,
                   .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}};
}

// Fills project `p` with at least one record of each kind the snapshot carries, apart from the
// budget, which stays empty. Records are written after the ones they name: scenes and elements
// before the tag, the asset before the shot, the shot before its take. It begins no transaction of
// its own; the caller wraps it in one. What it writes and the expected snapshot in the first test
// must be changed together.
void write_production(sqlite::Connection& c, std::string_view p) {
  // An update, not an insert: creating the bundle has already made the project row.
  expect_ok(c.execute("UPDATE projects SET title = ?2, prodco = ?3, region_preset = ?4, "
                      "settings_json = ?5, updated_at = CURRENT_TIMESTAMP WHERE id = ?1",
                      p, "Night Shoot", "Harbour Films", "uk", R"({"scene_locations":{}})"),
            "project");
  // Scene ids sort against their script order, so every list's order shows.
  expect_ok(rows::script::scene_rows().put(c, p, "s-b", std::optional{scene("1", 8, 1)}), "s-b");
  expect_ok(rows::script::scene_rows().put(c, p, "s-a", std::optional{scene("2", 4, 2)}), "s-a");
  expect_ok(
      rows::script::element_rows().put(
          c, p, "e1",
          std::optional{record<Element>(
              R"({"category":"Cast","name":"Anna","cast_num":1,"notes":"","metadata":{"a":1}})")}),
      "e1");
  // Ties the element to scene s-a, so both must be stored by now.
  expect_ok(rows::script::set_tag(c, p, "s-a", "e1", std::nullopt,
                                  Tag{.span = ScriptSpan{0, 1, 3}, .quantity = 2, .notes = "n"}),
            "tag");
  expect_ok(
      rows::script::revision_rows().put(
          c, p, "r1",
          std::optional{record<ScriptRevision>(
              R"({"label":"White","color":"White","source_format":"Fdx","imported_at":"2025-03-14 18:00:00.0 +01:00:00"})")}),
      "r1");
  // Set only once r1 exists, and read back as the project's active_revision.
  expect_ok(c.execute("UPDATE projects SET active_rev_id = ?1 WHERE id = ?2", "r1", p), "active");
  // Day 2's id sorts first; days read back by number.
  expect_ok(rows::schedule::shoot_day_rows().put(c, p, "d-a", std::optional{day(2)}), "d-a");
  expect_ok(rows::schedule::shoot_day_rows().put(c, p, "d-b", std::optional{day(1)}), "d-b");
  // The ids run against the order of the read: d-b is day 1, so t2 and t3 come before t1 on day 2,
  // and t4, which has no day, comes last. Positions 5 and 6 show that gaps and a start above zero
  // are kept as stored.
  const std::pair<std::string, StripItem> strips[] = {
      {"t1", scene_strip("d-a", 0, "s-a")},
      {"t2", scene_strip("d-b", 5, "s-b")},
      {"t3", StripItem{.day_id = "d-b", .position = 6, .kind = strip_kind::DayBreak{}}},
      {"t4", StripItem{.position = 0,
                       .kind = strip_kind::Banner{.label = "Move", .duration_minutes = {}}}},
  };
  for (const auto& [id, strip] : strips) {
    expect_ok(rows::schedule::strip_rows().put(c, p, id, std::optional{strip}), id);
  }
  // The shot names this asset as its storyboard, the take as a continuity picture and the board as
  // an image, so it goes in before them. The hash is just 64 letters, as only the row is tested
  // and no file is stored here.
  expect_ok(c.execute("INSERT INTO assets (id, project_id, sha256, mime, filename, width, height, "
                      "added_at, byte_size) VALUES ('a1', ?1, ?2, 'image/png', 'roof.png', 4, 3, "
                      "'2025-03-14T18:00:00Z', 10)",
                      p, std::string(64, 'a')),
            "asset");
  Shot shot = record<Shot>(
      R"({"scene_id":"s-a","code":"1A","sort_key":0,"framing":"WS","angle":"","movement":"",)"
      R"("lens_mm":35.0,"sensor_id":null,"camera_label":"A","setup_minutes":10,"shoot_minutes":20,)"
      R"("status":"Shot","captured_at":"2025-03-14 18:00:00.0 +01:00:00","storyboard_asset_id":"a1","notes":""})");
  expect_ok(rows::visuals::shot_rows().put(c, p, "sh1", shot), "shot");
  // The details are written apart from the shot and read back into shot_details, not into the shot
  // itself.
  expect_ok(rows::production::set_shot_details(c, p, "sh1",
                                               ShotDetails{.subject = "Anna", .lens_text = "35"}),
            "details");
  // upsert reports its events here; this test does not look at them.
  std::vector<DomainEvent> events;
  expect_ok(
      rows::takes::upsert(
          c, p, "tk1",
          record<Take>(
              R"({"shot_id":"sh1","take_num":1,"camera_roll":"A001","sound_roll":"S1",)"
              R"("lens_mm":null,"circled":true,"duration_sec":30,"notes":"",)"
              R"("continuity_asset_ids":["a1"],"recorded_at":"2025-03-14 18:05:00.0 +01:00:00"})"),
          events),
      "take");
  // Carries no project id of its own: the row belongs to the project through scene s-a. It also
  // names the shot, which is already stored.
  expect_ok(
      c.execute(
          "INSERT INTO av_rows (id, scene_id, sort_key, video_text, audio_text, "
          "duration_seconds, shot_id, notes) VALUES ('av1', 's-a', 0, 'V', 'A', 5, 'sh1', '')"),
      "av");
  Overhead plan{.scene_id = "s-a",
                .name = "Roof",
                .px_per_foot = 10,
                .grid_width_feet = 40,
                .grid_height_feet = 30};
  // The properties are a default JSON value, which has to survive the round trip unchanged.
  plan.nodes["n1"] = OverheadNode{.kind = "camera", .x = 1, .y = 2, .properties = json::Value{}};
  expect_ok(rows::visuals::overhead_rows().put(c, p, "o1", plan), "overhead");
  // A detail is one column of a row written earlier, picked by table and column name, so the
  // overhead must be stored first. It reads back into overhead_north_angles, beside the overhead.
  expect_ok(rows::production::set_detail<double>(c, p, "o1", "overheads", "north_angle_deg", 90.5),
            "north");
  // The type is spelled out to match the one the snapshot reads this column as; the estimate comes
  // back in scene_estimates.
  expect_ok(
      rows::production::set_detail<std::uint32_t>(c, p, "s-a", "scenes", "estimate_minutes", 45u),
      "estimate");
  // Written as a string_view and read back as a std::string in actor_names, while the element
  // keeps its own name, Anna.
  expect_ok(rows::production::set_detail<std::string_view>(c, p, "e1", "elements", "actor_name",
                                                           "Jo Bloggs"),
            "actor");
  Person person{
      .name = "Sam", .dept = "Camera", .role = "DP", .role_preset = RolePreset::AdDeptHead};
  person.overtime = {};
  expect_ok(rows::production::person_rows().put(c, p, "pe1", std::optional{person}), "person");
  Location place{
      .name = "Roof", .address = "1 High St", .lat = 51.5, .hospital_address = "2 Low St"};
  expect_ok(rows::production::location_rows().put(c, p, "l1", std::optional{place}), "location");
  // Names day d-b, so the day has to be stored before the sheet.
  CallSheet sheet{.shoot_day_id = "d-b", .version = 1, .safety_note = "Harness"};
  expect_ok(rows::production::call_sheet_rows().put(c, p, "cs1", sheet), "sheet");
  // The alternate board has its own copy of t1, placed on d-b, while the main board has t1 on d-a.
  // Mixing up the two boards would therefore show in the comparison.
  AlternateStripboard alternate{.name = "Rain plan",
                                .strips = {{"t1", scene_strip("d-b", 0, "s-a")}}};
  expect_ok(
      rows::production::alternate_stripboard_rows().put(c, p, "alt", std::optional{alternate}),
      "alternate");
  Board board{.name = "Look"};
  board.items["i1"] = BoardItem{
      .width = 1, .height = 1, .kind = board_item::Image{.asset_id = "a1", .caption = ""}};
  expect_ok(boards::set(c, p, "b1", board), "board");
  DailyRecords daily;
  daily.actuals["d-b"] = DailyActuals{.completed_scene_ids = {"s-b"}, .notes = "rain"};
  // The budget is empty and only the daily records carry data. The snapshot adjusts the budget to
  // the two shoot days, and an empty one is expected to come out equal to a default Budget, so
  // `expected` sets none.
  expect_ok(rows::finance::write_raw(c, p, Budget{}, daily), "finance");
}

// Leaves the bundle closed between writing and reading, so the records must come from the stored
// file.
TEST(SnapshotRead, RecordsWrittenThroughTheRowsReadBackAfterReopening) {
  testing::TempDir dir;
  const auto folder = dir.path() / "Night.kelvo";
  {
    auto created = Bundle::create(folder, "p1", "Night Shoot");
    ASSERT_TRUE(created) << debug_string(created.error());
    auto& c = created->connection();
    // An immediate transaction takes the write lock at once, and all the records are committed
    // together.
    auto tx = sqlite::Transaction::begin(c, sqlite::Transaction::Behaviour::Immediate);
    ASSERT_TRUE(tx);
    write_production(c, "p1");
    ASSERT_TRUE(tx->commit());
    // Closed explicitly so that a failure to close fails the test here, before the folder is
    // opened again.
    ASSERT_TRUE(std::move(*created).close());
  }
  auto opened = Bundle::open(folder);
  ASSERT_TRUE(opened) << debug_string(opened.error());
  const auto read = opened->project_snapshot();
  ASSERT_TRUE(read) << debug_string(read.error());

  ProjectSnapshot expected;
  expected.project = ProjectInfo{.id = "p1",
                                 .title = "Night Shoot",
                                 .prodco = "Harbour Films",
                                 .region_preset = "uk",
                                 .active_revision = "r1",
                                 .settings = *json::parse(R"({"scene_locations":{}})")};
  // In script order by sort key, 1 before 2, although s-a sorts before s-b as an id.
  expected.scenes = {{"s-b", scene("1", 8, 1)}, {"s-a", scene("2", 4, 2)}};
  expected.revisions = {
      {"r1",
       record<ScriptRevision>(
           R"({"label":"White","color":"White","source_format":"Fdx","imported_at":"2025-03-14 18:00:00.0 +01:00:00"})")}};
  expected.elements = {
      {"e1",
       record<Element>(
           R"({"category":"Cast","name":"Anna","cast_num":1,"notes":"","metadata":{"a":1}})")}};
  expected.tags = {SceneTag{.scene_id = "s-a",
                            .element_id = "e1",
                            .tag = Tag{.span = ScriptSpan{0, 1, 3}, .quantity = 2, .notes = "n"}}};
  // Ordered by day number: d-b is day 1 and d-a is day 2.
  expected.shoot_days = {{"d-b", day(1)}, {"d-a", day(2)}};
  // Day by day in the order above, by position within a day, with the strip that has no day at the
  // end.
  expected.strips = {
      {"t2", scene_strip("d-b", 5, "s-b")},
      {"t3", StripItem{.day_id = "d-b", .position = 6, .kind = strip_kind::DayBreak{}}},
      {"t1", scene_strip("d-a", 0, "s-a")},
      {"t4", StripItem{.position = 0,
                       .kind = strip_kind::Banner{.label = "Move", .duration_minutes = {}}}},
  };
  expected.shots = {
      {"sh1",
       record<Shot>(
           R"({"scene_id":"s-a","code":"1A","sort_key":0,"framing":"WS","angle":"","movement":"",)"
           R"("lens_mm":35.0,"sensor_id":null,"camera_label":"A","setup_minutes":10,"shoot_minutes":20,)"
           R"("status":"Shot","captured_at":"2025-03-14 18:00:00.0 +01:00:00","storyboard_asset_id":"a1","notes":""})")}};
  expected.takes = {
      {"tk1",
       record<Take>(
           R"({"shot_id":"sh1","take_num":1,"camera_roll":"A001","sound_roll":"S1",)"
           R"("lens_mm":null,"circled":true,"duration_sec":30,"notes":"",)"
           R"("continuity_asset_ids":["a1"],"recorded_at":"2025-03-14 18:05:00.0 +01:00:00"})")}};
  expected.av_rows = {{"av1", AvRow{.scene_id = "s-a",
                                    .sort_key = 0,
                                    .video_text = "V",
                                    .audio_text = "A",
                                    .duration_seconds = 5,
                                    .shot_id = "sh1",
                                    .notes = ""}}};
  Overhead plan{.scene_id = "s-a",
                .name = "Roof",
                .px_per_foot = 10,
                .grid_width_feet = 40,
                .grid_height_feet = 30};
  plan.nodes["n1"] = OverheadNode{.kind = "camera", .x = 1, .y = 2, .properties = json::Value{}};
  expected.overheads = {{"o1", plan}};
  expected.overhead_north_angles = {{"o1", 90.5}};
  expected.people = {
      {"pe1",
       Person{
           .name = "Sam", .dept = "Camera", .role = "DP", .role_preset = RolePreset::AdDeptHead}}};
  expected.locations = {
      {"l1",
       Location{
           .name = "Roof", .address = "1 High St", .lat = 51.5, .hospital_address = "2 Low St"}}};
  expected.call_sheets = {
      {"cs1", CallSheet{.shoot_day_id = "d-b", .version = 1, .safety_note = "Harness"}}};
  expected.alternate_stripboards = {
      {"alt",
       AlternateStripboard{.name = "Rain plan", .strips = {{"t1", scene_strip("d-b", 0, "s-a")}}}}};
  expected.scene_estimates = {{"s-a", 45}};
  expected.shot_details = {{"sh1", ShotDetails{.subject = "Anna", .lens_text = "35"}}};
  expected.actor_names = {{"e1", "Jo Bloggs"}};
  expected.assets = {{"a1", ProjectAsset{.sha256 = std::string(64, 'a'),
                                         .mime = "image/png",
                                         .filename = "roof.png",
                                         .width = 4,
                                         .height = 3,
                                         .added_at = "2025-03-14T18:00:00Z",
                                         .byte_size = 10}}};
  expected.daily.actuals["d-b"] = DailyActuals{.completed_scene_ids = {"s-b"}, .notes = "rain"};
  Board board{.name = "Look"};
  board.items["i1"] = BoardItem{
      .width = 1, .height = 1, .kind = board_item::Image{.asset_id = "a1", .caption = ""}};
  expected.boards = {{"b1", board}};

  // The text comparison comes first for a readable difference on failure; the one after it
  // compares the typed values, which also covers anything the text would not show.
  EXPECT_EQ(json::to_text(*read), json::to_text(expected));
  EXPECT_EQ(*read, expected);
}

TEST(SnapshotRead, AProjectWithOnlyItsRowIsEmptyEverywhere) {
  auto created = Bundle::create_in_memory("p1", "Film");
  ASSERT_TRUE(created);
  const auto read = created->project_snapshot();
  ASSERT_TRUE(read) << debug_string(read.error());
  // Works on a copy, since the project's id is still checked on the snapshot that was read.
  ProjectSnapshot empty = *read;
  empty.project = {};
  EXPECT_EQ(empty, ProjectSnapshot{});
  EXPECT_EQ(read->project.id, "p1");
  const auto summary = created->summary();
  ASSERT_TRUE(summary) << debug_string(summary.error());
  // Only the title is given, so the counts, the colours and the sample mark must all be at their
  // defaults.
  EXPECT_EQ(*summary, (summary::BundleSummary{.title = "Film"}));
}

TEST(SnapshotRead, AProjectRowUnderAnotherIdIsRefusedAndLeavesNoTransactionOpen) {
  auto created = Bundle::create_in_memory("p1", "Film");
  ASSERT_TRUE(created);
  // The bundle still asks for p1, so the lookup finds no row even though the table holds one
  // project.
  testing::run_sql(created->connection(), "UPDATE projects SET id = 'other'");
  EXPECT_EQ(testing::outcome(created->project_snapshot()),
            "Expected exactly one project in the bundle.");
  // SQLite returns 1 here when no transaction is open. A 0 would mean the failed read had left its
  // transaction behind on the connection.
  EXPECT_EQ(sqlite3_get_autocommit(created->connection().handle()), 1);
}

// Large enough that its decoding runs beside the other tables' read.
TEST(SnapshotRead, ALargeBudgetReadsAsItsRowAndItsFailureIsStillReportedFirst) {
  auto created = Bundle::create_in_memory("p1", "Film");
  ASSERT_TRUE(created);
  auto& c = created->connection();
  Budget budget;
  // The descriptions alone come to 1000 times 80, or 80,000 characters, which is above the 65,536
  // at which decoding moves to a thread. Each rate equals its line's number, so lines that were
  // swapped would be noticed.
  for (int line = 0; line < 1000; ++line) {
    budget.lines["line" + std::to_string(line)] =
        BudgetLine{.account_id = "a1", .description = std::string(80, 'x'), .rate_cents = line};
  }
  // Guards the point of the test: with a smaller text the decoding would run in line. Raise the
  // line count if text_worth_a_thread in snapshot.cpp is raised.
  ASSERT_GT(json::to_text(budget).size(), 64U * 1024);
  expect_ok(rows::finance::write_raw(c, "p1", budget, DailyRecords{}), "finance");
  // Gives the connection a table row to read while the budget is being decoded.
  expect_ok(rows::script::scene_rows().put(c, "p1", "s1", scene("1", 1, 0)), "scene");

  const auto read = created->project_snapshot();
  ASSERT_TRUE(read) << debug_string(read.error());
  auto expected = rows::finance::read(c, "p1");
  ASSERT_TRUE(expected) << debug_string(expected.error());
  // The snapshot makes the same adjustment after its reads; the count is 0 because this project
  // has no shoot days.
  follow_schedule(expected->budget, 0);
  EXPECT_EQ(read->budget, expected->budget);
  EXPECT_EQ(read->scenes.size(), 1U);

  // A bare number is valid JSON but not a list of blocks, so reading the scenes fails while the
  // finance row is still good. This records what the table failure looks like on its own.
  testing::run_sql(c, "UPDATE scenes SET blocks_json = '5'");
  const std::string scene_failure = testing::outcome(created->project_snapshot());
  // Puts text where line7's rate needs a number. From here on both the finance row and the scene
  // fail to read.
  testing::run_sql(c,
                   "UPDATE finance SET budget_json = "
                   "json_set(budget_json, '$.lines.line7.rate_cents', 'many')");
  // Reads the finance row directly, to learn its message without the scene's failure taking part.
  const std::string finance_failure = testing::outcome(rows::finance::read(c, "p1"));
  // These two checks give the last one its meaning: the scene must really fail, and the two
  // messages must differ, or it could not tell which was reported.
  EXPECT_NE(scene_failure, "ok");
  EXPECT_NE(finance_failure, scene_failure);
  // The scenes are read while the budget is decoded, yet the finance error must win whichever of
  // the two finishes first.
  EXPECT_EQ(testing::outcome(created->project_snapshot()), finance_failure);
}

// Five scenes with differing place and time get nine strips between them, then a banner and an
// omitted scene are added, so each expected number can be worked out from the table.
TEST(BundleSummary, CountsStripsAndColoursThemByTheirScenes) {
  auto created = Bundle::create_in_memory("martini-shot", "Sample");
  ASSERT_TRUE(created);
  auto& c = created->connection();
  const std::string_view p = "martini-shot";
  // One scene's place and time, and how many strips to make for it.
  struct Looks {
    std::string id;
    InteriorExterior place;
    TimeOfDay time;
    int strips;
  };
  const Looks scenes[] = {
      {"x1", InteriorExterior::Exterior, TimeOfDay::Night, 3},
      {"x2", InteriorExterior::Exterior, TimeOfDay::Dusk, 2},
      {"x3", InteriorExterior::Both, TimeOfDay::Night, 2},
      {"x4", InteriorExterior::Interior, TimeOfDay::Night, 1},
      {"x5", InteriorExterior::Unspecified, TimeOfDay::MagicHour, 1},
  };
  expect_ok(rows::schedule::shoot_day_rows().put(c, p, "d1", std::optional{day(1)}), "d1");
  // Counts up once for each scene, giving sort keys 0 to 4.
  std::uint32_t sort = 0;
  int strip = 0;
  for (const auto& s : scenes) {
    expect_ok(rows::script::scene_rows().put(
                  c, p, s.id, std::optional{scene(s.id, 2, sort++, s.place, s.time)}),
              s.id);
    for (int i = 0; i < s.strips; ++i) {
      // The counter goes up while the id is made, so t0 is at position 1 and t8 at position 9. Ids
      // and positions are unique across all the scenes.
      const auto id = "t" + std::to_string(strip++);
      // Only a scene's first strip goes on d1. That puts five on the day and leaves 2 + 1 + 1 = 4
      // without one, from x1, x2 and x3.
      expect_ok(
          rows::schedule::strip_rows().put(
              c, p, id,
              std::optional{scene_strip(i == 0 ? std::optional<std::string>("d1") : std::nullopt,
                                        static_cast<std::uint32_t>(strip), s.id)}),
          id);
    }
  }
  // Position 99 places it after the scene strips. It counts as a banner and not among the scene
  // strips.
  expect_ok(rows::schedule::strip_rows().put(
                c, p, "bn",
                std::optional{StripItem{
                    .day_id = "d1", .position = 99, .kind = strip_kind::Banner{.label = "Lunch"}}}),
            "banner");
  // Its 16 eighths would raise the page total from 10 to 26 if omitted scenes were counted.
  Scene omitted = scene("x6", 16, 9);
  omitted.status = SceneStatus::Omitted;
  expect_ok(rows::script::scene_rows().put(c, p, "x6", std::optional{omitted}), "x6");

  const auto summary = created->summary();
  ASSERT_TRUE(summary) << debug_string(summary.error());
  // The pages are five scenes of 2 eighths each, counted once per scene and not once per strip,
  // which would give 18. The scene strips are 3 + 2 + 2 + 1 + 1 = 9. The colour counts add up to
  // 10, the nine scene strips and the banner, so strips without a day are coloured too.
  EXPECT_EQ(
      *summary,
      (summary::BundleSummary{
          .title = "Sample",
          .shoot_days = 1,
          .page_eighths = 10,
          .scene_strips = 9,
          .banners = 1,
          .day_breaks = 0,
          .boneyard = 4,
          .prodco = "",
          .strip_colors =
              {{"#82CCDD", 3}, {"#B0B0B0", 1}, {"#B8E994", 3}, {"#F6E58D", 2}, {"#FFFFFF", 1}},
          .is_sample = true,
      }));
}

}  // namespace
}  // namespace kelvo::store
