/*
 * Pins the embedded tables to known figures, so an accidental edit of a document shows up. Long
 * tables are checked by row count, sums and a few chosen rows, shorter ones in full or nearly so.
 * Some tests also check links inside a table, such as purchase orders naming existing lines. A
 * wanted change to a document therefore needs its totals here changed as well.
 */
#include "store/sample/tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::store::sample {
namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid date and time.
PrimitiveDateTime at(std::string_view text) { return *parse_primitive_date_time(text); }

TEST(SampleDayPlan, PlacesEverySceneOnceOverThirteenDaysWithEightMoves) {
  const auto plan = day_plan();
  ASSERT_EQ(plan.size(), 13u);
  // A multiset keeps repeats, so a scene planned on two days is counted twice instead of
  // vanishing.
  std::multiset<std::string> scenes;
  std::size_t moves = 0;
  std::size_t entries = 0;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    EXPECT_EQ(plan[i].day_num, i + 1);
    for (const std::string& entry : list_entries(plan[i].scenes)) {
      ++entries;
      if (entry == "|") {
        ++moves;
      } else {
        scenes.insert(entry);
      }
    }
  }
  // The entries are scenes and moves together: 88 + 8 = 96.
  EXPECT_EQ(entries, 96u);
  EXPECT_EQ(moves, 8u);
  // With exactly 88 entries and each number from 1 to 88 found once, there is no room for a stray
  // entry such as "12A".
  ASSERT_EQ(scenes.size(), 88u);
  for (int n = 1; n <= 88; ++n) EXPECT_EQ(scenes.count(std::to_string(n)), 1u) << "scene " << n;
}

TEST(SampleDayPlan, WeatherAndTimesMatchTheTable) {
  const auto plan = day_plan();
  // Stops here on a wrong count, because the cases below index the plan up to day 13, at index 12.
  ASSERT_EQ(plan.size(), 13u);
  const auto sum = [&](auto member) {
    // The start value 0 makes the running total an int, wide enough for sums of the 16-bit
    // members.
    return std::accumulate(plan.begin(), plan.end(), 0,
                           [&](int total, const DayPlanRow& row) { return total + row.*member; });
  };
  EXPECT_EQ(sum(&DayPlanRow::high_f), 1140);
  EXPECT_EQ(sum(&DayPlanRow::low_f), 974);
  EXPECT_EQ(sum(&DayPlanRow::wind_mph), 103);

  struct Case {
    std::size_t day;
    std::string_view date, call, wrap, scenes, conditions;
  };
  // The rows cover the awkward shapes: day 1 wraps at 06:00, earlier than its 18:30 call and so on
  // the next morning, and days 7 and 9 hold two company moves each.
  const Case cases[] = {
      {1, "2027-09-13", "18:30:00.0", "06:00:00.0", "1 7 23 36 40", "Humid, clear"},
      {7, "2027-09-21", "05:30:00.0", "17:00:00.0", "24 25 | 44 | 18 86", "Partly cloudy"},
      {9, "2027-09-23", "09:30:00.0", "21:00:00.0", "17 | 32 | 20", "Clear"},
      {10, "2027-09-24", "12:00:00.0", "21:00:00.0", "45 37 46 47 48",
       "Wind off the river, storm offshore"},
      {13, "2027-09-29", "03:30:00.0", "13:30:00.0", "78 79 80 81 82 83", "Clearing"},
  };
  for (const Case& c : cases) {
    const DayPlanRow& row = plan[c.day - 1];
    EXPECT_EQ(text_form(row.date), c.date) << "day " << c.day;
    EXPECT_EQ(text_form(row.general_call), c.call) << "day " << c.day;
    EXPECT_EQ(text_form(row.est_wrap), c.wrap) << "day " << c.day;
    EXPECT_EQ(row.scenes, c.scenes) << "day " << c.day;
    EXPECT_EQ(row.conditions, c.conditions) << "day " << c.day;
  }
}

TEST(SampleTagQuantities, FourteenRowsOfTheGivenElementsAndScenes) {
  const auto rows = tag_quantities();
  ASSERT_EQ(rows.size(), 14u);
  std::uint32_t total = 0;
  // The pair is the key, so an element may recur in other scenes, but a repeated pair would leave
  // fewer than 14 keys.
  std::set<std::pair<std::string, std::string>> keys;
  for (const TagQuantity& row : rows) {
    total += row.quantity;
    keys.emplace(row.element_id, row.scene);
  }
  // The two rows compared below make up 100 + 72 = 172 of this total, the other twelve 211.
  EXPECT_EQ(total, 383u);
  EXPECT_EQ(keys.size(), 14u) << "an element and scene listed twice";
  EXPECT_EQ(rows[4], (TagQuantity{.element_id = "bg-crew", .scene = "87", .quantity = 100}));
  EXPECT_EQ(rows[11], (TagQuantity{.element_id = "prop-envelope", .scene = "80", .quantity = 72}));
}

TEST(SampleBudgetTables, GroupsFringesVariablesAndAccounts) {
  const BudgetTables& budget = budget_tables();
  std::vector<std::string> group_ids;
  for (const auto& group : budget.groups) group_ids.push_back(group.id);
  EXPECT_EQ(group_ids, (std::vector<std::string>{"above-the-line", "production", "post", "other"}));

  ASSERT_EQ(budget.fringes.size(), 7u);
  std::uint32_t basis_points = 0;
  for (const auto& fringe : budget.fringes) basis_points += fringe.basis_points;
  // `sag-ph` accounts for 2100 of these, which leaves 1495, or 14.95%, for the other six.
  EXPECT_EQ(basis_points, 3595u);
  EXPECT_EQ(budget.fringes[3].name, "Louisiana SUI");
  EXPECT_EQ(budget.fringes[6],
            (BudgetFringeRow{
                .id = "sag-ph", .name = "SAG-AFTRA pension and health", .basis_points = 2100}));

  // 1300 hundredths are 13.00 days and have to agree with the thirteen rows of the day plan.
  EXPECT_EQ(budget.variables,
            (std::vector<BudgetVariableRow>{{.name = "SHOOT_DAYS", .hundredths = 1300},
                                            {.name = "CONTINGENCY", .hundredths = 1000}}));

  const std::vector<std::string> payroll_six = {"fica", "medicare",     "fui",
                                                "sui",  "workers-comp", "payroll"};
  ASSERT_EQ(budget.accounts.size(), 14u);
  for (const auto& account : budget.accounts) {
    // The first digit of the code picks the rule: accounts in the 2000s carry the six payroll
    // fringes in this order, 1400 carries two, and the rest carry none.
    const char first = account.code.front();
    if (first == '2') {
      EXPECT_EQ(account.fringe_ids, payroll_six) << account.code;
    } else if (account.code == "1400") {
      EXPECT_EQ(account.fringe_ids, (std::vector<std::string>{"sag-ph", "payroll"}));
    } else {
      EXPECT_TRUE(account.fringe_ids.empty()) << account.code;
    }
  }
  EXPECT_EQ(budget.accounts.front().name, "Story and screenplay");
  EXPECT_EQ(budget.accounts.back().code, "3100");
}

TEST(SampleBudgetTables, TableLinesAndPurchaseOrders) {
  const BudgetTables& budget = budget_tables();
  ASSERT_EQ(budget.table_lines.size(), 26u);
  std::int64_t rates = 0;
  std::uint32_t fixed = 0;
  std::vector<std::string> shoot_day_lines;
  std::set<std::string> ids;
  for (const auto& line : budget.table_lines) {
    rates += line.rate_cents;
    ids.insert(line.id);
    if (line.fixed_quantity_hundredths) {
      fixed += *line.fixed_quantity_hundredths;
    } else {
      shoot_day_lines.push_back(line.id);
    }
  }
  EXPECT_EQ(ids.size(), 26u);
  // In cents, so 267,157.50 in all. It adds up rates alone, without quantities, and is a checksum
  // rather than a budget total.
  EXPECT_EQ(rates, 26'715'750);
  // The 23 lines with a fixed quantity add up to 355.00 units; the three without one are named
  // below, in table order.
  EXPECT_EQ(fixed, 35'500u);
  EXPECT_EQ(shoot_day_lines,
            (std::vector<std::string>{"lighting-package", "vehicles", "catering"}));
  EXPECT_EQ(budget.table_lines[4].unit, BudgetUnit::Each);
  EXPECT_EQ(budget.table_lines[5].unit, BudgetUnit::Weeks);
  EXPECT_EQ(budget.table_lines[22].description, "Editor");
  EXPECT_EQ(budget.table_lines[25].description, "Production insurance");

  ASSERT_EQ(budget.purchase_orders.size(), 4u);
  std::int64_t amounts = 0;
  std::int64_t deposits = 0;
  for (const auto& order : budget.purchase_orders) {
    amounts += order.amount_cents;
    deposits += order.deposit_cents;
    // An order whose line was renamed or dropped from the table fails here with its number.
    EXPECT_TRUE(ids.contains(order.line_id)) << order.number;
  }
  // 62,550.00 ordered, against 26,350.00 in deposits on the next line.
  EXPECT_EQ(amounts, 6'255'000);
  EXPECT_EQ(deposits, 2'635'000);
  EXPECT_EQ(budget.purchase_orders.front().number, "PO-0101");
  EXPECT_EQ(budget.purchase_orders.back().line_id, "grip-box");
}

TEST(SampleDailyValues, FirstDaySpansMidnightAndCarriesTheLastShot) {
  const DailyValues& daily = daily_values();
  EXPECT_EQ(daily.call, at("2027-09-13 18:30:00.0"));
  EXPECT_EQ(daily.first_shot, at("2027-09-13 19:41:00.0"));
  // The meal falls after midnight and so on the 14th, and lasts 30 minutes, from 00:38 to 01:08.
  EXPECT_EQ(daily.meal_start, at("2027-09-14 00:38:00.0"));
  EXPECT_EQ(daily.meal_end, at("2027-09-14 01:08:00.0"));
  EXPECT_EQ(daily.wrap, at("2027-09-14 06:12:00.0"));
  // The day plan puts 1, 7, 23, 36 and 40 on this day; scene 40 is not among the completed ones.
  EXPECT_EQ(daily.completed_scenes, (std::vector<std::string>{"1", "7", "23", "36"}));
  // size() counts bytes, so a character outside ASCII in the notes would count more than once.
  EXPECT_EQ(daily.notes.size(), 115u);
  const std::vector<ShotStatusRow> statuses = {
      {"1A", DailyShotStatus::Shot},    {"1B", DailyShotStatus::Shot},
      {"1C", DailyShotStatus::Shot},    {"1D", DailyShotStatus::Shot},
      {"1E", DailyShotStatus::Carried},
  };
  EXPECT_EQ(daily.shot_statuses, statuses);
}

TEST(SampleProjectHeader, RevisionAndSettings) {
  const ProjectHeader& header = project_header();
  EXPECT_EQ(header.revision_id, "revision-white");
  EXPECT_EQ(header.revision_label, "White production draft");
  EXPECT_EQ(header.revision_color, "#FFFFFF");
  EXPECT_EQ(header.source_format, ScriptFormat::Fountain);
  // The text form includes the offset, so a change of offset alone, with the same clock time,
  // fails too.
  EXPECT_EQ(text_form(header.imported_at), "2027-08-16 09:00:00.0 -05:00:00");
  EXPECT_EQ(header.title, "Martini Shot");
  EXPECT_EQ(header.region_preset, "US");
  EXPECT_EQ(header.fixture_favorites, (std::vector<std::string>{"led-cob-600", "tungsten-5000"}));
  EXPECT_EQ(header.voltage, 120u);
  EXPECT_EQ(header.target_page_eighths, 72u);
}

}  // namespace
}  // namespace kelvo::store::sample
