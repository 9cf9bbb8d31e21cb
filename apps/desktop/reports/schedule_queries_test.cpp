/*
 * Runs the schedule queries by command name with JSON arguments, so argument parsing and reply
 * text are tested together with the reports. Each test opens its own project on disk, seeds it
 * with edit commands and compares the replies. The two-unit project from two_units serves both the
 * DOOD filter cases and the table of the remaining reports.
 */
#include "desktop/reports/schedule_queries.hpp"

#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::element;
using testing::scene;
using testing::seed;
using testing::shoot_day;
using testing::strip;
using testing::tag;
using testing::TestApp;

Reply ok(std::string json) { return Reply{.ok = true, .json = std::move(json)}; }

// The unit name must match the one in the filter cases and on day d2, or the filtered answers
// would come out empty.
Command second_unit(std::string scene_id) {
  return Command{command::SetSceneScheduling{.scene_id = std::move(scene_id), .unit = "Second"}};
}

// Two days, one per unit; "lead" works the main unit's scene, "stunt" the
// second unit's; "spare" is tagged nowhere.
std::vector<Command> two_units() {
  // Scenes, elements and days come before the tags and strips that refer to them by id.
  return {scene("s1", 8),
          scene("s2", 8),
          second_unit("s2"),
          element("lead", "Cast"),
          element("stunt", "Cast"),
          element("spare", "Props"),
          tag("s1", "lead"),
          tag("s2", "stunt"),
          shoot_day("d1", 1),
          shoot_day("d2", 2, "Second"),
          strip("a", 0, "s1", "d1"),
          strip("b", 0, "s2", "d2")};
}

// The element ids of a DOOD reply's rows.
std::vector<std::string> row_ids(const Reply& reply) {
  auto report = json::from_text<reports::DoodReport>(reply.json);
  std::vector<std::string> ids;
  // An unreadable reply becomes one odd row, so the failed comparison prints the reply itself.
  if (!report) return {"unreadable: " + reply.json};
  // The cell count shows whether the filter narrowed the days too: "stunt/1" is a row over one
  // day, "lead/2" one over two.
  for (const auto& row : report->rows)
    ids.push_back(row.element_id + "/" + std::to_string(row.cells.size()));
  return ids;
}

TEST(Dood, EmptyProjectsStillListDaysAndElements) {
  DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_EQ(seed(app, {shoot_day("d1", 1)}), "");
  EXPECT_EQ(app.invoke("get_dood"), ok(R"({"day_ids":["d1"],"rows":[]})"));
  // SetShootDay with an id and no value removes d1, which leaves an element and no days. Its row
  // must still appear, with no cells and zero counts.
  ASSERT_EQ(seed(app, {Command{command::SetShootDay{.id = "d1"}}, element("lamp", "Props")}), "");
  EXPECT_EQ(
      app.invoke("get_dood"),
      ok(R"({"day_ids":[],"rows":[{"element_id":"lamp","name":"lamp","cast_num":null,"cells":[],)"
         R"("work_days":0,"hold_days":0,"total_paid_days":0}]})"));
}

TEST(Dood, AUnitOrEpisodeKeepsOnlyTheElementsThatWorkThere) {
  DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_EQ(seed(app, two_units()), "");
  struct Case {
    std::string_view command;
    std::string_view args;
    std::vector<std::string> rows;  // element id / number of cells
  };
  // An empty filter and one with null fields must both match get_dood, including "spare", which
  // never works. The unit "Second" leaves only day d2, so "stunt" keeps one cell and the other two
  // rows go. No seeded scene has an episode, so "101" keeps nothing.
  const Case cases[] = {
      {"get_dood", "{}", {"lead/2", "spare/2", "stunt/2"}},
      {"get_filtered_dood", R"({"filter":{}})", {"lead/2", "spare/2", "stunt/2"}},
      {"get_filtered_dood",
       R"({"filter":{"unit":null,"episode":null}})",
       {"lead/2", "spare/2", "stunt/2"}},
      {"get_filtered_dood", R"({"filter":{"unit":"Second"}})", {"stunt/1"}},
      {"get_filtered_dood", R"({"filter":{"episode":"101"}})", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(row_ids(app.invoke(c.command, c.args)), c.rows) << c.command << " " << c.args;
  }
  // Leaving the filter out altogether is a dispatch failure, not the same as sending an empty one.
  EXPECT_EQ(app.invoke("get_filtered_dood"),
            dispatch_failure(missing_argument("filter", "get_filtered_dood")));
}

TEST(StripStyles, MainOrAlternateBoardAndThePaletteSwitch) {
  DiskProject project;
  TestApp app(project.folder, true);
  Command night = scene("n", 8);
  // Edits the scene inside the command before it is seeded; the reference avoids changing a copy.
  auto& value = *std::get<command::SetScene>(night).value;
  value.script.int_ext = InteriorExterior::Interior;
  value.script.time_of_day = TimeOfDay::Night;
  // The ids run z before y, so the expected reply shows that strips are not sorted by id.
  const AlternateStripboard board{
      .name = "B",
      .strips = {{"z", StripItem{.kind = strip_kind::DayBreak{}}},
                 {"y", StripItem{.position = 1, .kind = strip_kind::Scene{"n"}}}}};
  ASSERT_EQ(seed(app, {night, strip("a", 0, "n"),
                       Command{command::SetAlternateStripboard{.id = "alt", .value = board}}}),
            "");
  struct Case {
    std::string_view args;
    Reply reply;
  };
  // The project starts without the modern palette, so an absent or null switch gives the light
  // #B8E994 and only an explicit true gives #205C60. The day break keeps its own colour whatever
  // the switch says.
  const Case cases[] = {
      {"{}", ok(R"([{"strip_id":"a","color":"#B8E994","badge":null}])")},
      {R"({"darkInteriorNight":true})", ok(R"([{"strip_id":"a","color":"#205C60","badge":null}])")},
      {R"({"alternateBoardId":"alt","darkInteriorNight":null})",
       ok(R"([{"strip_id":"z","color":"#242424","badge":null},{"strip_id":"y","color":"#B8E994","badge":null}])")},
      {R"({"alternateBoardId":""})",
       failure_reply(ErrorForm::Text, "The alternate stripboard could not be found.")},
  };
  for (const Case& c : cases) EXPECT_EQ(app.invoke("get_strip_styles", c.args), c.reply) << c.args;
  ASSERT_TRUE(app.invoke("set_project_defaults",
                         R"({"defaults":{"region_preset":"US","currency":"USD","voltage":120,)"
                         R"("default_sensor_id":null,"strip_palette":"modern"}})")
                  .ok);
  // The call without arguments now turns dark, because the setting decides when no switch is sent.
  EXPECT_EQ(app.invoke("get_strip_styles"),
            ok(R"([{"strip_id":"a","color":"#205C60","badge":null}])"));
  // False is not the same as absent: it overrides the modern palette.
  EXPECT_EQ(app.invoke("get_strip_styles", R"({"darkInteriorNight":false})"),
            ok(R"([{"strip_id":"a","color":"#B8E994","badge":null}])"));
}

TEST(ScheduleQueries, AnswerFromTheSnapshotWithTheReportsOwnEmptyAnswers) {
  DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_EQ(seed(app, two_units()), "");
  // This strip names no day, which puts its scene in the boneyard: the totals below count one
  // scene of 3 eighths and leave out s1 and s2, which are scheduled.
  ASSERT_EQ(seed(app, {scene("loose", 3), strip("c", 0, "loose")}), "");
  struct Case {
    std::string_view command;
    std::string_view args;
    std::string_view reply;  // the whole reply, or its start when it ends in "…"
  };
  // Unknown ids and missing overhead plans are expected to succeed with "[]", not to fail. The
  // episode groups put "loose" first although it was seeded last.
  const Case cases[] = {
      {"get_boneyard_totals", "{}", R"({"scenes":1,"page_eighths":3,"estimated_minutes":null})"},
      {"get_episode_groups", R"({"filter":{}})",
       R"([{"episode":null,"scene_ids":["loose","s1","s2"]}])"},
      {"get_episode_groups", R"({"filter":{"unit":null,"episode":null}})",
       R"([{"episode":null,"scene_ids":["loose","s1","s2"]}])"},
      {"get_episode_groups", R"({"filter":{"unit":"Second"}})",
       R"([{"episode":null,"scene_ids":["s2"]}])"},
      {"get_schedule_overview", R"({"filter":{"unit":"Second"}})", R"({"day_ids":["d2"],…)"},
      {"get_call_sheet_warnings", R"({"shootDayId":"nope"})", "[]"},
      {"get_call_sheet_warnings", R"({"shootDayId":"d2"})", R"([{"shoot_day_id":"d2",…)"},
      {"get_overhead_power", "{}", "[]"},
      {"get_overhead_power_totals", R"({"overheadId":null})", "[]"},
      {"get_person_work_days", R"({"personId":"nobody"})", "[]"},
  };
  for (const Case& c : cases) {
    const Reply reply = app.invoke(c.command, c.args);
    EXPECT_TRUE(reply.ok) << c.command << " " << c.args << ": " << reply.json;
    if (c.reply.ends_with("…")) {
      // The ellipsis takes three bytes in UTF-8, so cutting 3 from the size removes exactly that
      // one character and leaves the prefix to compare.
      EXPECT_TRUE(reply.json.starts_with(c.reply.substr(0, c.reply.size() - 3)))
          << c.command << ": " << reply.json;
    } else {
      EXPECT_EQ(reply.json, c.reply) << c.command << " " << c.args;
    }
  }
  // Without an id both days must be reported, d1 first; d2 may stand anywhere after it.
  const Reply every_day = app.invoke("get_call_sheet_warnings");
  EXPECT_TRUE(every_day.json.starts_with(R"([{"shoot_day_id":"d1")")) << every_day.json;
  EXPECT_NE(every_day.json.find(R"("shoot_day_id":"d2")"), std::string::npos);
  // A number where the id should be text is refused, not converted.
  EXPECT_EQ(app.invoke("get_person_work_days", R"({"personId":7})").ok, false);
}

}  // namespace
}  // namespace kelvo::desktop
