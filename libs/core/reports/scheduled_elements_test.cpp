/*
 * Tests the schedule joins on small snapshots put together by hand. days_with supplies a plain
 * board that single tests then bend with omitted scenes, repeated strips or extra tags, and
 * cells_text turns a row into a short string to compare. Besides fixed expectations, two tests
 * hold separate computations against each other: the grid against ScheduledElements, and rows
 * found through ScheduleIndex against the whole grid. The remaining ones cover saturating sums, a
 * person's dates and the scenes of a day.
 */
#include "core/reports/scheduled_elements.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::reports {
namespace {

// All dates fall in one month, so the day number alone tells them apart; a number that makes no
// valid date would give the default Date.
Date date(std::uint32_t d) { return Date::from_calendar(2026, 5, d).value_or(Date{}); }

// A scene can be left out in two ways, by its status or by the screenplay's omitted flag, and each
// can be set separately here.
Scene scene(std::uint32_t eighths, SceneStatus status = SceneStatus::Unchanged,
            bool omitted = false) {
  Scene s{.status = status};
  s.script.length.eighths = eighths;
  s.script.omitted = omitted;
  return s;
}

// The position lets two strips of the same scene and day differ, so a repeat need not be an
// identical record.
StripItem on_day(std::string day, std::string scene_id, std::uint32_t position = 0) {
  return StripItem{.day_id = std::move(day),
                   .position = position,
                   .kind = strip_kind::Scene{std::move(scene_id)}};
}

// Days d1..dN (numbered in that order), elements e1, e2, and scene sK tagged
// with element eK, each on the day given for it.
ProjectSnapshot days_with(std::size_t day_count,
                          const std::vector<std::pair<std::string, std::string>>& element_days) {
  ProjectSnapshot snapshot;
  for (std::size_t i = day_count; i > 0; --i) {  // stored out of order on purpose
    snapshot.shoot_days.emplace_back("d" + std::to_string(i),
                                     ShootDay{.day_num = static_cast<std::uint32_t>(i),
                                              .date = date(static_cast<std::uint32_t>(i))});
  }
  snapshot.elements = {{"e1", Element{.category = "Cast", .name = "Ada", .cast_num = 1}},
                       {"e2", Element{.category = "Props", .name = "Lamp"}}};
  std::size_t n = 0;
  for (const auto& [element, day] : element_days) {
    // Numbers follow the pairs, not the elements: {e1, d1} and {e1, d3} make scenes s1 and s2 with
    // strips t1 and t2, both scenes tagged with e1.
    const std::string scene_id = "s" + std::to_string(++n);
    snapshot.scenes.emplace_back(scene_id, scene(1));
    snapshot.tags.push_back(SceneTag{.scene_id = scene_id, .element_id = element});
    snapshot.strips.emplace_back("t" + std::to_string(n), on_day(day, scene_id));
  }
  return snapshot;
}

// Writes the cells, "-" for an empty one, then work/hold/paid counts. Codes come out as JSON
// strings, hence the quotes in the expected texts; with no days only "0/0/0" is left.
std::string cells_text(const DoodRow& row) {
  std::string text;
  for (const auto& cell : row.cells) text += (cell ? json::to_text(*cell) : std::string("-")) + " ";
  return text + std::to_string(row.work_days) + "/" + std::to_string(row.hold_days) + "/" +
         std::to_string(row.total_paid_days);
}

TEST(Dood, CodesEachElementOverEveryShootDay) {
  struct Case {
    std::size_t days;
    std::vector<std::pair<std::string, std::string>> e1_days;
    std::string expected;
  };
  // Days between the first and last worked day become holds, and days outside that span stay
  // empty. In the last case d1, d2 and d4 are worked and d3 is held, so 3 + 1 = 4 days are paid,
  // while d5 has no code.
  const Case cases[] = {
      {0, {}, "0/0/0"},
      {3, {}, "- - - 0/0/0"},
      {3, {{"e1", "d2"}}, "- \"SWF\" - 1/0/1"},
      {3, {{"e1", "d1"}, {"e1", "d3"}}, "\"SW\" \"H\" \"WF\" 2/1/3"},
      {5, {{"e1", "d1"}, {"e1", "d2"}, {"e1", "d4"}}, "\"SW\" \"W\" \"H\" \"WF\" - 3/1/4"},
  };
  for (const Case& c : cases) {
    const DoodReport report = dood(days_with(c.days, c.e1_days));
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(cells_text(report.rows[0]), c.expected) << c.days << " days";
    EXPECT_EQ(report.rows[1].total_paid_days, 0u);  // never scheduled, still listed
  }
}

TEST(Dood, WritesEveryKeyInOrderWithDaysByNumber) {
  // days_with stores d2 ahead of d1, so the order of day_ids below shows the sort by number.
  // Missing values are written as null and not left out.
  const DoodReport report = dood(days_with(2, {{"e1", "d2"}}));
  EXPECT_EQ(
      json::to_text(report),
      R"({"day_ids":["d1","d2"],"rows":[)"
      R"({"element_id":"e1","name":"Ada","cast_num":1,"cells":[null,"SWF"],"work_days":1,"hold_days":0,"total_paid_days":1},)"
      R"({"element_id":"e2","name":"Lamp","cast_num":null,"cells":[null,null],"work_days":0,"hold_days":0,"total_paid_days":0}]})");
}

TEST(ScheduledElements, CountsActiveSceneStripsOncePerDay) {
  ProjectSnapshot snapshot;
  snapshot.scenes = {{"a", scene(3)},
                     {"b", scene(5)},
                     {"gone", scene(8, SceneStatus::Omitted)},
                     {"cut", scene(8, SceneStatus::Modified, true)},
                     {"bare", scene(2)}};
  // The first tag is given twice on purpose; e1 must still appear once per day.
  snapshot.tags = {{.scene_id = "a", .element_id = "e1"},
                   {.scene_id = "a", .element_id = "e1"},
                   {.scene_id = "b", .element_id = "e2"},
                   {.scene_id = "gone", .element_id = "e3"},
                   {.scene_id = "cut", .element_id = "e4"}};
  snapshot.strips = {
      {"1", on_day("d1", "a")},
      {"2", on_day("d1", "a", 3)},                       // repeat: once only
      {"3", on_day("d2", "a")},                          // same scene, second day: counts there too
      {"4", StripItem{.kind = strip_kind::Scene{"b"}}},  // boneyard
      {"5", StripItem{.day_id = "d1", .kind = strip_kind::DayBreak{}}},
      {"6", StripItem{.day_id = "d1",
                      .kind = strip_kind::Banner{.label = "Move", .duration_minutes = 30}}},
      {"7", on_day("d1", "gone")},
      {"8", on_day("d1", "cut")},
      {"9", on_day("d1", "missing")},
      {"10", on_day("d3", "bare")},
  };
  const ScheduledElements scheduled = ScheduledElements::build(snapshot);
  // Day d1 gets only the 3 eighths of scene a: the repeat, the day break, the banner, both omitted
  // scenes and the unknown scene add nothing. Day d3 has 2 eighths and an empty set because "bare"
  // has no tags. Scene b appears nowhere, as its strip has no day.
  const ScheduledElements expected{
      .elements_by_day = {{"d1", {"e1"}}, {"d2", {"e1"}}, {"d3", {}}},
      .eighths_by_day = {{"d1", 3}, {"d2", 3}, {"d3", 2}},
  };
  EXPECT_EQ(scheduled, expected);
}

// The grid works an element on exactly the days the schedule lists it, and
// the rows asked for alone are those of the whole grid.
TEST(Dood, WorksEachElementOnItsScheduledDaysAloneOrWithTheRest) {
  ProjectSnapshot snapshot = days_with(4, {{"e1", "d1"}, {"e2", "d3"}});  // scenes s1, s2
  snapshot.elements.emplace_back("e3", Element{.category = "Cast", .name = "Bo", .cast_num = 2});
  snapshot.elements.emplace_back("e4", Element{.category = "Cast", .name = "Cy", .cast_num = 3});
  snapshot.scenes.emplace_back("gone", scene(1, SceneStatus::Omitted));
  // The omitted record comes first, so code that looked only at the first record under the id
  // would take the scene for omitted and lose e4's day.
  snapshot.scenes.emplace_back("twice", scene(1, SceneStatus::Omitted));
  snapshot.scenes.emplace_back("twice", scene(1));  // one record under the id is active
  // Replaces the tags made by days_with. Element e3 now hangs on s1, s2 and the omitted scene, so
  // its days come from several scenes.
  snapshot.tags = {
      {.scene_id = "s1", .element_id = "e1"},    {.scene_id = "s2", .element_id = "e2"},
      {.scene_id = "s2", .element_id = "e3"},    {.scene_id = "gone", .element_id = "e3"},
      {.scene_id = "twice", .element_id = "e4"}, {.scene_id = "s1", .element_id = "e3"}};
  // Scene s1 now plays on d1 and d4 and s2 on d3, which gives e3 a gap on d2; the omitted scene's
  // strip on d2 must not fill it.
  snapshot.strips.emplace_back("t3", on_day("d4", "s1"));
  snapshot.strips.emplace_back("t4", on_day("d2", "gone"));
  snapshot.strips.emplace_back("t5", on_day("d2", "twice"));
  snapshot.strips.emplace_back("t6", StripItem{.kind = strip_kind::Scene{"s2"}});  // boneyard

  const ScheduledElements scheduled = ScheduledElements::build(snapshot);
  const DoodReport whole = dood(snapshot);
  ASSERT_EQ(whole.rows.size(), 4u);
  // Each day whose set contains the element adds 1, so `listed` is its number of scheduled days: 2
  // for e1, 1 for e2, 3 for e3 and 1 for e4.
  for (const DoodRow& row : whole.rows) {
    std::size_t listed = 0;
    for (const auto& [day, elements] : scheduled.elements_by_day)
      listed += elements.contains(row.element_id);
    EXPECT_EQ(row.work_days, listed) << row.element_id;
  }
  EXPECT_EQ(cells_text(whole.rows[2]),
            "\"SW\" \"H\" \"W\" \"WF\" 3/1/4");  // e3: s1 twice, s2, not "gone"
  // An id without an element adds no row, and the columns stay those of the whole grid. Rows
  // follow the element list, so e2 precedes e4.
  const DoodReport some = dood(snapshot, {"e4", "e2", "nobody"});
  EXPECT_EQ(some.day_ids, whole.day_ids);
  EXPECT_EQ(some.rows, (std::vector<DoodRow>{whole.rows[1], whole.rows[3]}));
}

// Through the index, after its records changed through it, an element's
// row is the one the whole grid gives it; none for an unknown element.
TEST(Dood, RowOfOneElementThroughTheIndexMatchesTheWholeGrid) {
  ProjectSnapshot snapshot = days_with(4, {{"e1", "d1"}, {"e2", "d3"}, {"e1", "d4"}});
  snapshot.elements.emplace_back("e3", Element{.category = "Cast", .name = "Bo", .cast_num = 2});
  snapshot.tags.push_back({.scene_id = "s2", .element_id = "e3"});
  // Built only after the last direct change to the snapshot; from here on every change has to go
  // through the index, or its positions and relations would be out of date.
  ScheduleIndex index(snapshot);
  // The grid is worked out afresh from the snapshot at each step. Since the index writes into that
  // same snapshot, a mismatch means that its positions or relations no longer agree with the
  // lists.
  const auto rows_match = [&](const std::string& step) {
    const DoodReport whole = dood(snapshot);
    for (const DoodRow& row : whole.rows) {
      EXPECT_EQ(dood_row(index, whole.day_ids, row.element_id), row)
          << step << " " << row.element_id;
    }
    EXPECT_EQ(dood_row(index, whole.day_ids, "nobody"), std::nullopt) << step;
  };
  rows_match("as built");
  // Adds a fifth tag at the end, which is then the one moved to the front when the first tag is
  // removed on the next line.
  index.put_tag("s1", "e3", Tag{});
  index.put_tag("s1", "e1", std::nullopt);  // not the last tag: the last moves into its place
  rows_match("retagged");
  // Strip t2 keeps its scene and only changes from d3 to d2, so its relation to s2 must survive
  // being withdrawn and added again.
  index.put<StripItem>("t2", on_day("d2", "s2"));
  // An unknown id appends a strip, so s2 now plays on two days.
  index.put<StripItem>("t9", on_day("d1", "s2"));
  // Removing the first strip brings t9 into its place, and leaves s1 with tags but no strip.
  index.put<StripItem>("t1", std::nullopt);
  rows_match("strips moved");
  // Neither call touches tags or strips: e3 loses its days because s2 no longer counts, and e2 has
  // no row on either side although its tag remains.
  index.put<Scene>("s2", scene(1, SceneStatus::Omitted));
  index.put<Element>("e2", std::nullopt);
  rows_match("scene omitted, element gone");
  // The tags and strips that name s2 stay behind, so this step reaches the branch of dood_row
  // where a tag's scene is not found.
  index.put<Scene>("s2", std::nullopt);
  index.put<Element>("e4", Element{.category = "Cast", .name = "Cy"});
  // The new element gets its one day, d4, through s3, which already had a strip before the tag was
  // made.
  index.put_tag("s3", "e4", Tag{});
  rows_match("scene gone, element new");
}

TEST(ScheduledElements, DayEighthsSaturateInsteadOfWrapping) {
  ProjectSnapshot snapshot;
  // Together the two scenes come to 8,000,000,000 eighths on one day, beyond what 32 bits hold.
  snapshot.scenes = {{"a", scene(4'000'000'000u)}, {"b", scene(4'000'000'000u)}};
  snapshot.strips = {{"1", on_day("d1", "a")}, {"2", on_day("d1", "b")}};
  EXPECT_EQ(ScheduledElements::build(snapshot).eighths_by_day.at("d1"), 4'294'967'295u);
}

TEST(PersonWorkDays, OwnDaysAndLatestCrewCallsOnly) {
  ProjectSnapshot snapshot;
  snapshot.shoot_days = {{"d1", ShootDay{.day_num = 1, .date = date(1)}},
                         {"d2", ShootDay{.day_num = 2, .date = date(2)}},
                         {"d3", ShootDay{.day_num = 3, .date = date(3)}}};
  snapshot.people = {{"p", Person{.name = "Bo", .work_days = {date(3), date(9)}}}};
  // Only c1 adds a date. The call in c3 is overruled by version 2 of the same day, which does not
  // call the person; c4 repeats the person's own third of the month, which must appear once; and
  // c5 names a day that has no record and so no date.
  snapshot.call_sheets = {
      {"c1", CallSheet{.shoot_day_id = "d1", .version = 1, .crew_calls = {{"p", {}}}}},
      {"c2", CallSheet{.shoot_day_id = "d2", .version = 2}},
      {"c3",
       CallSheet{.shoot_day_id = "d2", .version = 1, .crew_calls = {{"p", {}}}}},  // older version
      {"c4",
       CallSheet{
           .shoot_day_id = "d3", .version = 1, .crew_calls = {{"p", {}}}}},  // already own day
      {"c5", CallSheet{.shoot_day_id = "d9", .version = 1, .crew_calls = {{"p", {}}}}},  // no day
  };
  EXPECT_EQ(person_work_days(snapshot, "p"), (std::vector<Date>{date(1), date(3), date(9)}));
  // Ids are matched exactly, so a capital letter makes an unknown person.
  EXPECT_TRUE(person_work_days(snapshot, "P").empty());
}

TEST(ScheduledSceneIds, ActiveScenesOfTheDayAscending) {
  ProjectSnapshot snapshot;
  // Stored as z before a, while the result comes out sorted by id because it is a set.
  snapshot.scenes = {{"z", scene(1)}, {"a", scene(1)}, {"o", scene(1, SceneStatus::Omitted)}};
  // Strips 3 and 4 point at an omitted and an unknown scene, and strip 5 lies on another day,
  // which leaves a and z for d1.
  snapshot.strips = {{"1", on_day("d1", "z")},
                     {"2", on_day("d1", "a")},
                     {"3", on_day("d1", "o")},
                     {"4", on_day("d1", "missing")},
                     {"5", on_day("d2", "a")}};
  EXPECT_EQ(scheduled_scene_ids(snapshot, "d1"), (std::set<std::string_view>{"a", "z"}));
  EXPECT_TRUE(scheduled_scene_ids(snapshot, "d9").empty());
}

}  // namespace
}  // namespace kelvo::reports
