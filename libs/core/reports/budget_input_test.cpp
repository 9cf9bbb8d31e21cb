/*
 * Checks the holder that feeds a budget evaluation, both as first built and after changes. Each
 * test fills a small project snapshot by hand, builds the holder from it and a budget, and reads
 * the outcome through input() or the look-ups by id. The later tests then remove, unlink, redate
 * or recall something, tell the holder through its update calls and look at what it holds now. A
 * changed record reaches the index, or the crew calls, before the holder is told, because the
 * holder re-reads through them.
 */
#include "core/reports/budget_input.hpp"

#include "core/budget/testing/fixtures.hpp"

#include <gtest/gtest.h>

namespace kelvo::reports {
namespace {

using testing::day;

TEST(BudgetProductionInput, CastLinesGetTheCodedDaysOfTheReport) {
  ProjectSnapshot snapshot;
  snapshot.elements = {{"e1", Element{.category = "Cast", .name = "Ada", .cast_num = 1}}};
  // Stored out of order on purpose: the columns must come out as d1, d2, d3, so their order cannot
  // be that of the list.
  snapshot.shoot_days = {{"d2", ShootDay{.day_num = 2, .date = day(2026, 5, 2)}},
                         {"d1", ShootDay{.day_num = 1, .date = day(2026, 5, 1)}},
                         {"d3", ShootDay{.day_num = 3, .date = day(2026, 5, 3)}}};
  Scene scene;
  scene.script.length.eighths = 8;
  snapshot.scenes = {{"s1", scene}, {"s2", scene}};
  snapshot.tags = {{.scene_id = "s1", .element_id = "e1"}, {.scene_id = "s2", .element_id = "e1"}};
  // e1 works on d1 and d3 and has no scene on d2. That leaves one idle day between two work days,
  // which must still be coded, hence three true marks.
  snapshot.strips = {{"t1", StripItem{.day_id = "d1", .kind = strip_kind::Scene{"s1"}}},
                     {"t2", StripItem{.day_id = "d3", .kind = strip_kind::Scene{"s2"}}}};
  snapshot.people = {{"p1", Person{.name = "Bo", .work_days = {day(2026, 5, 2)}}}};

  Budget cast_budget;
  // The row for e1 exists only because this line links it as cast.
  cast_budget.lines["l1"] =
      BudgetLine{.account_id = "a", .schedule_link = schedule_link::Cast{.element_id = "e1"}};
  ASSERT_TRUE(needs_day_out_of_days(cast_budget));
  const BudgetProductionInput holder(snapshot, cast_budget);
  const EvaluationInput input = holder.input();
  EXPECT_EQ(std::vector<std::string>(input.dood_day_ids.begin(), input.dood_day_ids.end()),
            (std::vector<std::string>{"d1", "d2", "d3"}));
  ASSERT_EQ(input.dood_rows.size(), 1u);
  EXPECT_EQ(input.dood_rows[0],
            (CastDayMarks{.element_id = "e1", .coded = {true, true, true}}));  // hold is paid
  ASSERT_EQ(input.work_dates.size(), 1u);
  EXPECT_EQ(input.work_dates[0], (PersonWorkDates{.person_id = "p1", .dates = {day(2026, 5, 2)}}));
  EXPECT_EQ(input.elements.size(), 1u);
  EXPECT_EQ(input.shoot_days.size(), 3u);

  // With no cast line there is no row to build, yet the directory is filled all the same: p1 does
  // not depend on the budget.
  const BudgetProductionInput without_cast(snapshot, Budget{});
  EXPECT_TRUE(without_cast.input().dood_rows.empty());
  EXPECT_EQ(without_cast.input().person_ids.size(), 1u);
}

// Removing a record that is not the last moves the last into its place;
// the look-ups by id must follow it.
TEST(BudgetProductionInput, LookupsFollowRemovals) {
  ProjectSnapshot snapshot;
  snapshot.elements = {{"e1", Element{.category = "Cast", .name = "Ada", .cast_num = 1}},
                       {"e2", Element{.category = "Cast", .name = "Bea", .cast_num = 2}}};
  snapshot.shoot_days = {{"d1", ShootDay{.day_num = 1, .date = day(2026, 5, 1)}},
                         {"d2", ShootDay{.day_num = 2, .date = day(2026, 5, 2)}}};
  Scene scene;
  scene.script.length.eighths = 8;
  snapshot.scenes = {{"s1", scene}, {"s2", scene}};
  snapshot.tags = {{.scene_id = "s1", .element_id = "e1"}, {.scene_id = "s2", .element_id = "e2"}};
  snapshot.strips = {{"t1", StripItem{.day_id = "d1", .kind = strip_kind::Scene{"s1"}}},
                     {"t2", StripItem{.day_id = "d2", .kind = strip_kind::Scene{"s2"}}}};
  snapshot.people = {{"p1", Person{.name = "Bo", .work_days = {day(2026, 5, 1)}}},
                     {"p2", Person{.name = "Cy", .work_days = {day(2026, 5, 2)}}}};
  Budget budget;
  for (const auto& [line, element] : {std::pair{"l1", "e1"}, std::pair{"l2", "e2"}}) {
    budget.lines[line] =
        BudgetLine{.account_id = "a", .schedule_link = schedule_link::Cast{.element_id = element}};
  }
  BudgetProductionInput holder(snapshot, budget);
  ScheduleIndex index(snapshot);

  // The person goes from the index first; update_work_dates then finds p1 gone and drops both the
  // id and the dates.
  index.put<Person>("p1", std::nullopt);
  holder.update_work_dates({"p1"}, CrewCalls(snapshot.call_sheets), index);
  EXPECT_FALSE(holder.is_person("p1"));
  EXPECT_EQ(holder.work_dates_of("p1"), nullptr);
  ASSERT_TRUE(holder.is_person("p2"));
  ASSERT_NE(holder.work_dates_of("p2"), nullptr);
  EXPECT_EQ(*holder.work_dates_of("p2"), std::vector{day(2026, 5, 2)});

  // Rows stand in no set order, so the test asks which one is in front instead of assuming e1.
  // With two rows the front one is not the last, so removing it forces the other to move. The id
  // is copied because the row it comes from is about to go.
  const std::string first_row = holder.cast_rows().front().element_id;
  const std::string other_row = first_row == "e1" ? "e2" : "e1";
  const std::string first_line = first_row == "e1" ? "l1" : "l2";
  // The element itself still exists, so its row goes only once no cast line links it. The holder
  // must therefore hear of the lost link before update_cast_rows looks at the element.
  holder.relink(first_line, budget.lines[first_line].schedule_link, std::nullopt);
  EXPECT_EQ(holder.update_cast_rows(index, {first_row}), std::set<std::string>{first_row});
  EXPECT_EQ(holder.cast_row_of(first_row), nullptr);
  ASSERT_NE(holder.cast_row_of(other_row), nullptr);
  // Finding some row is not enough: the id shows that the look-up leads to the moved row and not
  // to its old position.
  EXPECT_EQ(holder.cast_row_of(other_row)->element_id, other_row);
}

// A day's new date, or a sheet's change of whom it calls, moves the work
// dates by that day alone: the outcome must equal a fresh gathering, a date
// another source also gives staying.
TEST(BudgetProductionInput, OneDaysChangeMovesWorkDatesAsAFreshGathering) {
  struct Case {
    const char* name;
    Date d1_date;          // d1 takes this date; its date before is May 1
    bool d3_on_may_1;      // d3 falls on d1's date before, else on July 1
    bool call_p2_instead;  // d1's sheet then calls p2 alone instead of p1 and p3
    bool d3_calls_p3 = true;
  };
  // Before the change p3 has May 1 from d1, May 2 from d2 and, by default, July 1 from d3. The
  // first case turns May 1 into June 1; the second moves it onto May 2, which p3 already has. In
  // the third d3 also gives May 1, so p3 keeps it and gains June 1; in the fourth d3 does not call
  // p3, so May 1 goes. In the recalled cases p2 gains May 1, and p3 keeps it only where d3 shares
  // the date.
  const Case cases[] = {
      {"redated", day(2026, 6, 1), false, false},
      {"redated onto another day's date", day(2026, 5, 2), false, false},
      {"redated off a date d3 shares", day(2026, 6, 1), true, false},
      {"redated off a date d3 shares without calling p3", day(2026, 6, 1), true, false, false},
      {"recalled", day(2026, 5, 1), false, true},
      {"recalled on a date d3 shares", day(2026, 5, 1), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectSnapshot snapshot;
    snapshot.shoot_days = {
        {"d1", ShootDay{.day_num = 1, .date = day(2026, 5, 1)}},
        {"d2", ShootDay{.day_num = 2, .date = day(2026, 5, 2)}},
        {"d3", ShootDay{.day_num = 3, .date = day(2026, c.d3_on_may_1 ? 5 : 7, 1)}}};
    // p1 also works May 1 of their own, so d1 moving off it leaves it.
    snapshot.people = {{"p1", Person{.name = "Bo", .work_days = {day(2026, 5, 1)}}},
                       {"p2", Person{.name = "Cy"}},
                       {"p3", Person{.name = "Di"}}};
    CallSheet d1_sheet{.shoot_day_id = "d1", .version = 1};
    d1_sheet.crew_calls.emplace("p1", CallTimes{});
    d1_sheet.crew_calls.emplace("p3", CallTimes{});
    CallSheet other_sheet{.shoot_day_id = "d2", .version = 1};
    other_sheet.crew_calls.emplace("p3", CallTimes{});
    CallSheet third_sheet{.shoot_day_id = "d3", .version = 1};
    if (c.d3_calls_p3) third_sheet.crew_calls.emplace("p3", CallTimes{});
    snapshot.call_sheets = {{"c1", d1_sheet}, {"c2", other_sheet}, {"c3", third_sheet}};
    Budget budget;
    // Holder, index and calls all start from the state before the change, so the holder has old
    // dates that it must move.
    BudgetProductionInput holder(snapshot, budget);
    ScheduleIndex index(snapshot);
    CrewCalls calls(snapshot.call_sheets);

    if (c.call_p2_instead) {
      CallSheet recalled{.shoot_day_id = "d1", .version = 1};
      recalled.crew_calls.emplace("p2", CallTimes{});
      // The snapshot gets the new sheet as well, since the fresh holder below gathers from there.
      snapshot.call_sheets[0].second = recalled;
      // put supplies the people whose calls changed. The holder takes calls by reference, so it
      // sees the new sheet whatever order the arguments are evaluated in.
      holder.recall_work_dates("d1", calls.put("c1", &recalled), calls, index);
    } else {
      ShootDay redated = snapshot.shoot_days[0].second;
      redated.date = c.d1_date;
      index.put<ShootDay>("d1", redated);
      // The old date is passed along because the day itself now carries the new one, and the
      // holder has to know which date to take out.
      holder.redate_work_dates("d1", day(2026, 5, 1), calls, index);
    }

    // Built after the change, this gives the expected dates without any moving.
    const BudgetProductionInput fresh(snapshot, budget);
    for (const char* person : {"p1", "p2", "p3"}) {
      SCOPED_TRACE(person);
      // p2 is called by nobody in the redated cases but is still in the directory, so the look-up
      // must give an empty list and not null.
      ASSERT_NE(holder.work_dates_of(person), nullptr);
      EXPECT_EQ(*holder.work_dates_of(person), *fresh.work_dates_of(person));
    }
  }
}

}  // namespace
}  // namespace kelvo::reports
