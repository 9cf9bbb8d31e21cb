/*
 * Checks the filter's JSON forms, the grouping of scenes by episode, and the narrowing of a
 * snapshot for a filter or for one day's call sheet. The projection tests share one small
 * production, built afresh by two_units(), whose dangling ids, omitted scene and superseded sheet
 * each exercise a separate rule. Results are compared as lists of ids, so a wrong order fails as
 * well as a wrong selection.
 */
#include "core/reports/schedule_filter.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::scheduling {
namespace {

Date date(std::uint32_t d) { return Date::from_calendar(2026, 6, d).value_or(Date{}); }

// The omitted flag sits in the nested script, so it is set after the designated initializers.
Scene scene(std::string unit, std::optional<std::string> episode = {}, std::uint32_t sort_key = 0,
            bool omitted = false) {
  Scene s{.sort_key = sort_key, .episode = std::move(episode), .unit = std::move(unit)};
  s.script.omitted = omitted;
  return s;
}

// An empty day makes an unscheduled strip.
StripItem strip(std::optional<std::string> day, std::string scene_id) {
  return StripItem{.day_id = std::move(day), .kind = strip_kind::Scene{std::move(scene_id)}};
}

template <class T>
std::vector<std::string> ids(const json::Keyed<T>& list) {
  std::vector<std::string> out;
  for (const auto& entry : list) out.push_back(entry.first);
  return out;
}

TEST(ScheduleFilterJson, ReadsObjectsAndPairsOnly) {
  struct Case {
    // The expected text is either the filter written back as JSON or the error message, so one
    // comparison covers accepted and rejected input.
    std::string_view json;
    std::string expected;
  };
  // Missing keys come back as null and the unknown colour key is dropped. Error columns count from
  // 1: in {"unit":5} the 5 is the ninth character, hence column 9.
  const Case cases[] = {
      {R"({"unit":null,"episode":null})", R"({"unit":null,"episode":null})"},
      {R"({})", R"({"unit":null,"episode":null})"},
      {R"({"unit":null})", R"({"unit":null,"episode":null})"},
      {R"([null,null])", R"({"unit":null,"episode":null})"},
      {R"({"unit":"Second","colour":1})", R"({"unit":"Second","episode":null})"},
      {R"(["Second","E2"])", R"({"unit":"Second","episode":"E2"})"},
      {R"({"unit":5})", "error: invalid type: integer `5`, expected a string at line 1 column 9"},
      {R"(["Main"])",
       "error: invalid length 1, expected struct ScheduleFilter with 2 elements at line 1 column "
       "8"},
      {R"([null,null,null])", "error: trailing characters at line 1 column 12"},
      {"null", "error: invalid type: null, expected struct ScheduleFilter at line 1 column 4"},
      {R"("Main")",
       "error: invalid type: string \"Main\", expected struct ScheduleFilter at line 1 column 6"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(json::testing::round_trip<ScheduleFilter>(c.json), c.expected) << c.json;
  // The interface hands over parsed values, whose reader counts the extras.
  EXPECT_EQ(json::testing::value_error<ScheduleFilter>(R"([null,null,null])"),
            "invalid length 3, expected fewer elements in array");
  // The same length error as from text, but without a line and column, since a parsed value has no
  // position.
  EXPECT_EQ(json::testing::value_error<ScheduleFilter>(R"(["Main"])"),
            "invalid length 1, expected struct ScheduleFilter with 2 elements");
}

TEST(EpisodeGroups, GroupsActiveScenesByEpisodeInStripOrder) {
  ProjectSnapshot snapshot;
  // The list is deliberately out of order: b precedes a with the same sort key, so the id has to
  // break the tie. The omitted x has key 0 and would come first in E1 if it were not skipped.
  snapshot.scenes = {{"b", scene("Main", "E1", 1)},
                     {"a", scene("Main", "E1", 1)},
                     {"c", scene("Main", {}, 0)},
                     {"x", scene("Main", "E1", 0, true)},
                     {"d", scene("Second", "E2", 2)}};
  const auto text = [&](const ScheduleFilter& filter) {
    return json::to_text(episode_groups(snapshot, filter));
  };
  EXPECT_EQ(text({}),
            R"([{"episode":null,"scene_ids":["c"]},{"episode":"E1","scene_ids":["a","b"]},)"
            R"({"episode":"E2","scene_ids":["d"]}])");
  EXPECT_EQ(text({.unit = "Second"}), R"([{"episode":"E2","scene_ids":["d"]}])");
  // An episode with no scenes gives an empty list, not a group without ids.
  EXPECT_EQ(text({.episode = "E9"}), "[]");
}

// Main days m1, m2, second-unit day s1; scenes by unit and episode.
ProjectSnapshot two_units() {
  ProjectSnapshot snapshot;
  // Scene o is the sole E3 scene and is omitted, so filtering by E3 keeps a scene but no day.
  snapshot.scenes = {{"a", scene("Main", "E1")},
                     {"b", scene("Main", "E2")},
                     {"o", scene("Main", "E3", 0, true)},
                     {"s", scene("Second", "E1")}};
  snapshot.tags = {{.scene_id = "a", .element_id = "lead"},
                   {.scene_id = "b", .element_id = "kid"},
                   {.scene_id = "s", .element_id = "double"}};
  // Days m1 to m3 set no unit; the tests rely on the default being Main.
  snapshot.shoot_days = {{"m1", ShootDay{.day_num = 1, .date = date(1)}},
                         {"m2", ShootDay{.day_num = 2, .date = date(2)}},
                         {"m3", ShootDay{.day_num = 3, .date = date(3)}},
                         {"s1", ShootDay{.day_num = 1, .date = date(1), .unit = "Second"}}};
  // Strip 5 has a scene but no day, strip 6 has neither, and strip 7 names a day that does not
  // exist, so it must go even without a filter.
  snapshot.strips = {{"1", strip("m1", "a")},  {"2", strip("m2", "b")},
                     {"3", strip("m3", "o")},  {"4", strip("s1", "s")},
                     {"5", strip({}, "s")},    {"6", StripItem{.kind = strip_kind::DayBreak{}}},
                     {"7", strip("gone", "a")}};
  // Sheet cm1 calls all three tagged elements, so what is left of its cast shows which ones a
  // filter trims. Day m2 has two versions, and the newer one calls nobody, which makes "old" a
  // superseded call.
  snapshot.call_sheets = {
      {"cm1", CallSheet{.shoot_day_id = "m1",
                        .version = 1,
                        .cast_calls = {{"lead", {}}, {"kid", {}}, {"double", {}}},
                        .crew_calls = {{"both", {}}}}},
      {"cs1",
       CallSheet{.shoot_day_id = "s1", .version = 1, .crew_calls = {{"grip", {}}, {"both", {}}}}},
      {"cs0", CallSheet{.shoot_day_id = "m2", .version = 1, .crew_calls = {{"old", {}}}}},
      {"cs2", CallSheet{.shoot_day_id = "m2", .version = 2}},
      {"cx", CallSheet{.shoot_day_id = "gone", .version = 1}},
  };
  snapshot.shots = {{"sh_a", Shot{.scene_id = "a"}}, {"sh_s", Shot{.scene_id = "s"}}};
  // Take t_x names a shot that does not exist and is dropped under any filter.
  snapshot.takes = {{"t_a", Take{.shot_id = "sh_a"}},
                    {"t_s", Take{.shot_id = "sh_s"}},
                    {"t_x", Take{.shot_id = "nope"}}};
  snapshot.people = {{"grip", Person{.name = "Gus"}},
                     {"both", Person{.name = "Bea"}},
                     {"old", Person{.name = "Olu"}},
                     {"never", Person{.name = "Nia"}}};
  return snapshot;
}

TEST(ScheduleProjection, NarrowsToTheFilter) {
  struct Case {
    ScheduleFilter filter;
    // m1_cast is what remains of the cast on sheet cm1; it is also empty when the sheet itself is
    // gone.
    std::vector<std::string> scenes, days, strips, sheets, takes, m1_cast;
  };
  // Under Main, "double" goes because its scene belongs to Second. Under E1 "kid" goes as well,
  // since its scene is E2, and "double" goes although its scene is kept, because that scene is
  // scheduled on s1 and not on m1. The cast is expected in key order, not in the order the fixture
  // lists it.
  const Case cases[] = {
      {{},
       {"a", "b", "o", "s"},
       {"m1", "m2", "m3", "s1"},
       {"1", "2", "3", "4", "5", "6"},
       {"cm1", "cs1", "cs0", "cs2"},
       {"t_a", "t_s"},
       {"double", "kid", "lead"}},
      {{.unit = "Main"},
       {"a", "b", "o"},
       {"m1", "m2", "m3"},
       {"1", "2", "3", "6"},
       {"cm1", "cs0", "cs2"},
       {"t_a"},
       {"kid", "lead"}},  // kid is scheduled on m2
      {{.episode = "E1"},
       {"a", "s"},
       {"m1", "s1"},
       {"1", "4", "5", "6"},
       {"cm1", "cs1"},
       {"t_a", "t_s"},
       {"lead"}},
      {{.episode = "E3"}, {"o"}, {}, {"6"}, {}, {}, {}},  // a day of omitted scenes only goes
      {{.unit = "Third"}, {}, {}, {"6"}, {}, {}, {}},
      {{.unit = "Main", .episode = "E2"}, {"b"}, {"m2"}, {"2", "6"}, {"cs0", "cs2"}, {}, {}},
  };
  // One const snapshot serves all cases, as each projection works on its own copy.
  const ProjectSnapshot snapshot = two_units();
  for (const Case& c : cases) {
    const std::string label = json::to_text(c.filter);
    const ProjectSnapshot narrowed = schedule_projection(snapshot, c.filter);
    EXPECT_EQ(ids(narrowed.scenes), c.scenes) << label;
    EXPECT_EQ(ids(narrowed.shoot_days), c.days) << label;
    EXPECT_EQ(ids(narrowed.strips), c.strips) << label;
    EXPECT_EQ(ids(narrowed.call_sheets), c.sheets) << label;
    EXPECT_EQ(ids(narrowed.takes), c.takes) << label;
    std::vector<std::string> cast;
    if (const CallSheet* sheet = json::find_keyed<CallSheet>(narrowed.call_sheets, "cm1")) {
      for (const auto& [id, times] : sheet->cast_calls) cast.push_back(id);
    }
    EXPECT_EQ(cast, c.m1_cast) << label;
    // Shots and people are carried over whole, even where their scenes or takes were dropped;
    // people are thinned out just for a call sheet.
    EXPECT_EQ(narrowed.shots, snapshot.shots) << label;
    EXPECT_EQ(narrowed.people, snapshot.people) << label;
  }
}

TEST(CallSheetProjection, DropsPeopleCalledOnlyByOtherUnits) {
  const ProjectSnapshot snapshot = two_units();
  // The filter is empty, yet the result is a narrowed copy, because day s1 and scene s belong to
  // Second.
  const auto main_day = call_sheet_projection(snapshot, "m1", {});
  ASSERT_TRUE(main_day.has_value());
  EXPECT_FALSE(main_day->is_unchanged());
  // grip works only the second unit; "old" is on a superseded sheet only.
  EXPECT_EQ(ids(main_day->snapshot().people), (std::vector<std::string>{"both", "old", "never"}));
  // Day m3 stays although its one scene is omitted, since no episode was asked for.
  EXPECT_EQ(ids(main_day->snapshot().shoot_days), (std::vector<std::string>{"m1", "m2", "m3"}));

  const auto second_day = call_sheet_projection(snapshot, "s1", {.unit = "Second"});
  ASSERT_TRUE(second_day.has_value());
  // "both" is called on m1 and on s1, so either unit's sheet keeps that person.
  EXPECT_EQ(ids(second_day->snapshot().people),
            (std::vector<std::string>{"grip", "both", "old", "never"}));

  // In turn: an unknown day, a day of another unit, and a day whose one scene is E1 when E2 is
  // asked for. Day m2 carries the E2 scene b, so it gives a result.
  EXPECT_FALSE(call_sheet_projection(snapshot, "nope", {}).has_value());
  EXPECT_FALSE(call_sheet_projection(snapshot, "m1", {.unit = "Second"}).has_value());
  EXPECT_FALSE(call_sheet_projection(snapshot, "m1", {.episode = "E2"}).has_value());
  EXPECT_TRUE(call_sheet_projection(snapshot, "m2", {.episode = "E2"}).has_value());
}

TEST(CallSheetProjection, SingleUnitWithoutEpisodeIsTheInputItself) {
  ProjectSnapshot snapshot = two_units();
  // Both lists have to lose Second, because a leftover scene or day of another unit would force a
  // copy.
  std::erase_if(snapshot.scenes, [](const auto& e) { return e.second.unit != "Main"; });
  std::erase_if(snapshot.shoot_days, [](const auto& e) { return e.second.unit != "Main"; });
  const auto projected = call_sheet_projection(snapshot, "m1", {});
  ASSERT_TRUE(projected.has_value());
  EXPECT_TRUE(projected->is_unchanged());
  // Equal addresses prove that the input was borrowed, which equal contents would not.
  EXPECT_EQ(&projected->snapshot(), &snapshot);
}

}  // namespace
}  // namespace kelvo::scheduling
