#include "core/budget/evaluate/evaluate.hpp"

#include "core/budget/testing/fixtures.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {
namespace {

using testing::budget_from;
using testing::day;
using testing::evaluation_text;

// One account "a" (code A1, fringe f1 of 1,850 bp), fringes f50 (5,000 bp),
// f49 (4,999 bp) and f1bp (1 bp), variable m150 = 150 and the line under test.
std::string single_line_budget(std::string_view line) {
  return fmt::format(
      R"({{"accounts":{{"a":{{"code":"A1","name":"A","fringe_ids":["f1"]}}}},)"
      R"("lines":{{"l":{}}},"variables":{{"m150":{{"name":"M","hundredths":150}}}},)"
      R"("fringes":{{"f1":{{"name":"F","basis_points":1850}},"f50":{{"name":"H","basis_points":5000}},)"
      R"("f49":{{"name":"G","basis_points":4999}},"f1bp":{{"name":"B","basis_points":1}}}},)"
      R"("purchase_orders":{{}},"payments":{{}}}})",
      line);
}

// The evaluated line in short, or the error sentence.
std::string line_outcome(std::string_view line, const EvaluationInput& input = {}) {
  const auto evaluated = evaluate(budget_from(single_line_budget(line)), input);
  if (!evaluated) return "error: " + to_string(evaluated.error());
  const EvaluatedLine& l = evaluated->lines.at("l");
  std::string days;
  for (const BudgetDay& d : l.day_breakdown) {
    days += fmt::format(" {}{}:{}", d.kind == BudgetDayKind::Shoot ? "S" : "P", d.date.day(),
                        d.quantity_hundredths);
  }
  return fmt::format("q={} shoot={} prep={} rate={} bp={} base={} fringe={} est={}{}",
                     l.quantity_hundredths, l.shoot_quantity_hundredths, l.prep_quantity_hundredths,
                     l.rate_cents, l.fringe_basis_points, l.totals.base_cents,
                     l.totals.fringe_cents, l.totals.estimated_cents, days);
}

// A line of account "a"; unlocked unless `fields` says otherwise.
std::string line(std::string_view fields) {
  const bool says_locked = fields.find(R"("locked")") != std::string_view::npos;
  return fmt::format(R"({{"account_id":"a","description":"d",{}{}}})",
                     says_locked ? "" : R"("locked":false,)", fields);
}

constexpr std::string_view range =
    "error: Budget calculation exceeds the supported currency range.";

TEST(BudgetEvaluation, PricesALineRoundingHalfUpAtEachStep) {
  struct Case {
    std::string fields;
    std::string outcome;
  };
  const Case cases[] = {
      // 1,250 x 1.5 = 1,875; x 2.5 = 4,687.5 -> 4,688; x 18.5 % = 867.28 -> 867.
      {R"("quantity_hundredths":250,"rate_cents":1250,"rate_multiplier_variable_id":"m150")",
       "q=250 shoot=0 prep=0 rate=1875 bp=1850 base=4688 fringe=867 est=5555"},
      {R"("quantity_hundredths":50,"rate_cents":1,"fringe_ids":[])",
       "q=50 shoot=0 prep=0 rate=1 bp=0 base=1 fringe=0 est=1"},
      {R"("quantity_hundredths":49,"rate_cents":1,"fringe_ids":[])",
       "q=49 shoot=0 prep=0 rate=1 bp=0 base=0 fringe=0 est=0"},
      {R"("quantity_hundredths":100,"rate_cents":1,"fringe_ids":["f50"])",
       "q=100 shoot=0 prep=0 rate=1 bp=5000 base=1 fringe=1 est=2"},
      {R"("quantity_hundredths":100,"rate_cents":1,"fringe_ids":["f49"])",
       "q=100 shoot=0 prep=0 rate=1 bp=4999 base=1 fringe=0 est=1"},
      // 1.5 cents of base round up to 2, and its fringe of 1 cent exactly.
      {R"("quantity_hundredths":150,"rate_cents":1,"fringe_ids":["f50"])",
       "q=150 shoot=0 prep=0 rate=1 bp=5000 base=2 fringe=1 est=3"},
      // An own empty list overrides the account's fringe; disabled fringes are 0.
      {R"("quantity_hundredths":100,"rate_cents":1000,"fringe_ids":[])",
       "q=100 shoot=0 prep=0 rate=1000 bp=0 base=1000 fringe=0 est=1000"},
      {R"("quantity_hundredths":100,"rate_cents":1000,"fringe_enabled":false)",
       "q=100 shoot=0 prep=0 rate=1000 bp=0 base=1000 fringe=0 est=1000"},
      {R"("quantity_hundredths":100,"rate_cents":1000)",
       "q=100 shoot=0 prep=0 rate=1000 bp=1850 base=1000 fringe=185 est=1185"},
      // The largest amount itself is fine; one cent of fringe on top is not.
      {R"("quantity_hundredths":100,"rate_cents":999999999999999,"fringe_ids":[])",
       "q=100 shoot=0 prep=0 rate=999999999999999 bp=0 base=999999999999999 fringe=0 "
       "est=999999999999999"},
      {R"("quantity_hundredths":100,"rate_cents":999999999999999,"fringe_ids":["f1bp"])",
       std::string(range)},
      {R"("quantity_hundredths":101,"rate_cents":999999999999999,"fringe_ids":[])",
       std::string(range)},
      {R"("quantity_hundredths":100,"rate_cents":1000000000000000,"fringe_ids":[])",
       std::string(range)},
      {R"("quantity_hundredths":100,"rate_cents":-200)", std::string(range)},
      // Negative rates never pass, however small or however scaled.
      {R"("quantity_hundredths":100,"rate_cents":-1)", std::string(range)},
      {R"("quantity_hundredths":0,"rate_cents":-1,"fringe_ids":[])", std::string(range)},
      // A dated entry of 0 decides the quantity, whatever the manual one.
      {R"("quantity_hundredths":500,"rate_cents":100,"fringe_ids":[],)"
       R"("day_breakdown":[{"date":"2024-03-05","kind":"Shoot","quantity_hundredths":0}])",
       "q=0 shoot=0 prep=0 rate=100 bp=0 base=0 fringe=0 est=0 S5:0"},
      {R"("quantity_hundredths":100,"rate_cents":100,"quantity_variable_id":"nope",)"
       R"("day_breakdown":[{"date":"2024-03-05","kind":"Shoot","quantity_hundredths":100}])",
       "error: Budget references a missing or incompatible budget variable: nope."},
      {R"("quantity_hundredths":100,"rate_cents":100,"quantity_variable_id":"m150")",
       "q=150 shoot=0 prep=0 rate=100 bp=1850 base=150 fringe=28 est=178"},
      {R"("quantity_hundredths":100,"rate_cents":100,"fringe_enabled":false,"fringe_ids":["gone"])",
       "error: Budget references a missing or incompatible fringe: gone."},
  };
  for (const Case& c : cases) EXPECT_EQ(line_outcome(line(c.fields)), c.outcome) << c.fields;
}

TEST(BudgetEvaluation, ScheduleLinksAddWorkDaysUnlessTheLineSaysOtherwise) {
  const std::vector<std::string> people = {"p1", "p2"};
  const std::vector<PersonWorkDates> work = {
      {.person_id = "p1", .dates = {day(2024, 3, 4), day(2024, 3, 5), day(2024, 3, 6)}}};
  const std::vector<std::pair<std::string, Element>> elements = {
      {"e1", Element{.category = " CAST ", .name = "Lead"}},
      {"e2", Element{.category = "Props", .name = "Lamp"}},
      {"e3", Element{.category = "Extras", .name = "Kid", .cast_num = 7}},
  };
  const std::vector<std::pair<std::string, ShootDay>> days = {
      {"d1", ShootDay{.day_num = 1, .date = day(2024, 3, 4)}},
      {"d2", ShootDay{.day_num = 2, .date = day(2024, 3, 4)}},
      {"d3", ShootDay{.day_num = 3, .date = day(2024, 3, 9)}},
  };
  const std::vector<std::string> columns = {"d1", "d2", "d3"};
  // e1 is coded on both days of the 4th and on the 9th (a hold counts too);
  // e3's row stops after the first column.
  const std::vector<CastDayMarks> rows = {{"e1", {true, true, true}}, {"e3", {true}}};
  const EvaluationInput input{.elements = elements,
                              .shoot_days = days,
                              .person_ids = people,
                              .work_dates = work,
                              .dood_day_ids = columns,
                              .dood_rows = rows};
  struct Case {
    std::string fields;
    std::string outcome;
  };
  const std::string crew =
      R"("schedule_link":{"Crew":{"person_id":"p1"}},"quantity_hundredths":500,)"
      R"("rate_cents":100,"fringe_ids":[])";
  const Case cases[] = {
      {crew, "q=300 shoot=300 prep=0 rate=100 bp=0 base=300 fringe=0 est=300 S4:100 S5:100 S6:100"},
      {crew +
           R"(,"day_breakdown":[{"date":"2024-03-10","kind":"Shoot","quantity_hundredths":150}])",
       "q=150 shoot=150 prep=0 rate=100 bp=0 base=150 fringe=0 est=150 S10:150"},
      {crew + R"(,"day_breakdown":[{"date":"2024-03-05","kind":"Prep","quantity_hundredths":50}])",
       "q=350 shoot=300 prep=50 rate=100 bp=0 base=350 fringe=0 est=350 S4:100 S5:100 P5:50 "
       "S6:100"},
      {crew +
           R"(,"locked":true,"day_breakdown":[{"date":"2024-03-05","kind":"Prep","quantity_hundredths":50}])",
       "q=550 shoot=500 prep=50 rate=100 bp=0 base=550 fringe=0 est=550 P5:50"},
      {crew + R"(,"locked":true)", "q=500 shoot=0 prep=0 rate=100 bp=0 base=500 fringe=0 est=500"},
      {R"("schedule_link":{"Crew":{"person_id":"p2"}},"quantity_hundredths":500,"rate_cents":100,)"
       R"("quantity_variable_id":"m150","fringe_ids":[])",
       "q=0 shoot=0 prep=0 rate=100 bp=0 base=0 fringe=0 est=0"},
      {R"("schedule_link":{"Crew":{"person_id":"P1"}},"quantity_hundredths":500,"rate_cents":100)",
       "error: Budget references a missing or incompatible crew member: P1."},
      {R"("schedule_link":{"Cast":{"element_id":"e1"}},"quantity_hundredths":500,"rate_cents":100,)"
       R"("fringe_ids":[])",
       "q=300 shoot=300 prep=0 rate=100 bp=0 base=300 fringe=0 est=300 S4:200 S9:100"},
      {R"("schedule_link":{"Cast":{"element_id":"e3"}},"quantity_hundredths":500,"rate_cents":100,)"
       R"("fringe_ids":[])",
       "q=100 shoot=100 prep=0 rate=100 bp=0 base=100 fringe=0 est=100 S4:100"},
      {R"("schedule_link":{"Cast":{"element_id":"e2"}},"quantity_hundredths":500,"rate_cents":100)",
       "error: Budget references a missing or incompatible cast member: e2."},
      {R"("schedule_link":{"Cast":{"element_id":"e9"}},"quantity_hundredths":500,"rate_cents":100)",
       "error: Budget references a missing or incompatible cast member: e9."},
  };
  for (const Case& c : cases) EXPECT_EQ(line_outcome(line(c.fields), input), c.outcome) << c.fields;

  // An element of the cast without a row in the report costs nothing.
  const std::vector<CastDayMarks> no_rows;
  const EvaluationInput unscheduled{
      .elements = elements, .shoot_days = days, .dood_day_ids = columns, .dood_rows = no_rows};
  EXPECT_EQ(line_outcome(line(R"("schedule_link":{"Cast":{"element_id":"e1"}},)"
                              R"("quantity_hundredths":500,"rate_cents":100,"fringe_ids":[])"),
                         unscheduled),
            "q=0 shoot=0 prep=0 rate=100 bp=0 base=0 fringe=0 est=0");
}

TEST(BudgetEvaluation, RefusesInconsistentBudgetsWithTheFirstErrorInOrder) {
  struct Case {
    std::string_view name;
    std::string budget;
    std::string outcome;
  };
  constexpr std::string_view empty_tail =
      R"("variables":{},"fringes":{},"purchase_orders":{},"payments":{})";
  const Case cases[] = {
      {"codes differ only in case and blanks",
       fmt::format(R"({{"accounts":{{"a":{{"code":"A100","name":"x","fringe_ids":[]}},)"
                   R"("b":{{"code":" a100 ","name":"y","fringe_ids":[]}}}},"lines":{{}},{}}})",
                   empty_tail),
       "error: Budget account codes, variable names, and purchase order numbers must be unique."},
      {"uniqueness comes before groups",
       fmt::format(
           R"({{"accounts":{{"a":{{"code":"X","name":"x","fringe_ids":[],"group_id":"g9"}},)"
           R"("b":{{"code":"x","name":"y","fringe_ids":[]}}}},"lines":{{}},)"
           R"("groups":{{"g":{{"name":"G","position":0}}}},{}}})",
           empty_tail),
       "error: Budget account codes, variable names, and purchase order numbers must be unique."},
      {"an account code may equal a variable name",
       R"({"accounts":{"a":{"code":"Travel","name":"x","fringe_ids":[]}},"lines":{},)"
       R"("variables":{"v":{"name":"travel","hundredths":1}},"fringes":{},"purchase_orders":{},"payments":{}})",
       R"({"lines":{},"accounts":{"a":{"base_cents":0,"fringe_cents":0,"estimated_cents":0,)"
       R"("committed_cents":0,"actual_cents":0,"variance_cents":0}},"totals":{"base_cents":0,)"
       R"("fringe_cents":0,"estimated_cents":0,"committed_cents":0,"actual_cents":0,"variance_cents":0}})"},
      {"two purchase orders without numbers",
       R"({"accounts":{},"lines":{},"variables":{},"fringes":{},"payments":{},"purchase_orders":{)"
       R"("p1":{"line_id":"l","number":"","vendor":"v","amount_cents":1},)"
       R"("p2":{"line_id":"l","number":" ","vendor":"v","amount_cents":1}}})",
       "error: Budget account codes, variable names, and purchase order numbers must be unique."},
      {"a missing group",
       fmt::format(
           R"({{"accounts":{{"a":{{"code":"X","name":"x","fringe_ids":[],"group_id":"g9"}}}},)"
           R"("lines":{{}},"groups":{{"g":{{"name":"G","position":0}}}},{}}})",
           empty_tail),
       "error: Budget references a missing or incompatible budget group: g9."},
      {"a fringe named twice",
       R"({"accounts":{"a":{"code":"X","name":"x","fringe_ids":["f","f"]}},"lines":{},"variables":{},)"
       R"("fringes":{"f":{"name":"F","basis_points":1}},"purchase_orders":{},"payments":{}})",
       "error: Budget fringe rates must be unique and total at most 100%."},
      {"fringes above 100 %",
       R"({"accounts":{"a":{"code":"X","name":"x","fringe_ids":["f","g"]}},"lines":{},"variables":{},)"
       R"("fringes":{"f":{"name":"F","basis_points":6000},"g":{"name":"G","basis_points":4001}},)"
       R"("purchase_orders":{},"payments":{}})",
       "error: Budget fringe rates must be unique and total at most 100%."},
      {"a line of a missing account",
       fmt::format(
           R"({{"accounts":{{}},"lines":{{"l":{}}},{}}})",
           R"({"account_id":"gone","description":"d","quantity_hundredths":1,"rate_cents":1,"locked":false})",
           empty_tail),
       "error: Budget references a missing or incompatible budget account: gone."},
      {"an order on a missing line",
       R"({"accounts":{},"lines":{},"variables":{},"fringes":{},"payments":{},"purchase_orders":{)"
       R"("p1":{"line_id":"l","number":"1","vendor":"v","amount_cents":1}}})",
       "error: Budget references a missing or incompatible budget line: l."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(evaluation_text(budget_from(c.budget)), c.outcome) << c.name;
}

// Two account codes, variable names or order numbers (JSON string bodies)
// evaluate, or are refused as one.
TEST(BudgetEvaluation, CodesNamesAndNumbersAreOneInCaseAndBlanksButNotInComposition) {
  enum class Field { Code, Variable, Order };
  struct Case {
    std::string_view name;
    Field field;
    std::string_view first, second;
    bool unique;
  };
  // "\u00e9" is "e\u0301" composed; "\ud55c" is the jamo "\u1112\u1161\u11ab".
  const Case cases[] = {
      {"codes composed and decomposed", Field::Code, R"(Caf\u00e9)", R"(Cafe\u0301)", true},
      {"codes of syllable and jamo", Field::Code, R"(\ud55c)", R"(\u1112\u1161\u11ab)", true},
      {"variables composed and decomposed", Field::Variable, R"(caf\u00e9)", R"(CAFE\u0301)", true},
      {"orders of syllable and jamo", Field::Order, R"(\ud55c1)", R"(\u1112\u1161\u11ab1)", true},
      {"codes in ASCII case", Field::Code, "ABC", "abc", false},
      {"variables in Unicode case and blanks", Field::Variable, R"( Caf\u00e9)", R"(CAF\u00c9 )",
       false},
      {"orders decomposed in case", Field::Order, R"(E\u0301)", R"(e\u0301)", false},
  };
  for (const Case& c : cases) {
    // The pair under test in its field, plain distinct texts in the others.
    const auto texts = [&c](Field field, std::string_view first, std::string_view second) {
      return c.field == field ? std::pair(c.first, c.second) : std::pair(first, second);
    };
    const auto [code_a, code_b] = texts(Field::Code, "A", "B");
    const auto [variable_v, variable_w] = texts(Field::Variable, "V", "W");
    const auto [order_1, order_2] = texts(Field::Order, "1", "2");
    const std::string budget = fmt::format(
        R"({{"accounts":{{"a":{{"code":"{}","name":"x","fringe_ids":[]}},)"
        R"("b":{{"code":"{}","name":"y","fringe_ids":[]}}}},)"
        R"("lines":{{"l":{{"account_id":"a","description":"d","quantity_hundredths":1,"rate_cents":1,"locked":false}}}},)"
        R"("variables":{{"v":{{"name":"{}","hundredths":1}},"w":{{"name":"{}","hundredths":1}}}},)"
        R"("fringes":{{}},"payments":{{}},"purchase_orders":{{)"
        R"("p1":{{"line_id":"l","number":"{}","vendor":"v","amount_cents":1}},)"
        R"("p2":{{"line_id":"l","number":"{}","vendor":"v","amount_cents":1}}}}}})",
        code_a, code_b, variable_v, variable_w, order_1, order_2);
    const std::string outcome = evaluation_text(budget_from(budget));
    EXPECT_EQ(outcome.starts_with("error: "), !c.unique) << c.name << ": " << outcome;
    if (!c.unique) {
      EXPECT_EQ(outcome,
                "error: Budget account codes, variable names, and purchase order numbers must be "
                "unique.")
          << c.name;
    }
  }
}

// Account "a" with lines l1 (estimated 700) and l2 (estimated 300), account
// "b" without lines, and the orders and payments under test.
std::string booked_budget(std::string_view orders, std::string_view payments) {
  return fmt::format(
      R"({{"accounts":{{"a":{{"code":"A","name":"A","fringe_ids":[]}},"b":{{"code":"B","name":"B","fringe_ids":[]}}}},)"
      R"("lines":{{"l1":{{"account_id":"a","description":"d","quantity_hundredths":700,"rate_cents":100,"locked":false}},)"
      R"("l2":{{"account_id":"a","description":"d","quantity_hundredths":300,"rate_cents":100,"locked":false}}}},)"
      R"("variables":{{}},"fringes":{{}},"purchase_orders":{{{}}},"payments":{{{}}}}})",
      orders, payments);
}

std::string totals_of(const CostTotals& t) {
  return fmt::format("base={} fringe={} est={} committed={} actual={} variance={}", t.base_cents,
                     t.fringe_cents, t.estimated_cents, t.committed_cents, t.actual_cents,
                     t.variance_cents);
}

TEST(BudgetEvaluation, BooksOrdersAndPaymentsOnTheirLinesInIdOrder) {
  struct Case {
    std::string_view name, orders, payments;
    std::string account_a;  // or the error
  };
  const Case cases[] = {
      {"payments above the estimate", "",
       R"("x":{"line_id":"l1","purchase_order_id":null,"date":"2024-01-02","description":"d","amount_cents":1200,"receipt_asset_ids":[]})",
       "base=1000 fringe=0 est=1000 committed=0 actual=1200 variance=-200"},
      {"a negative order after a larger one",
       R"("o1":{"line_id":"l1","number":"1","vendor":"v","amount_cents":600},"o2":{"line_id":"l1","number":"2","vendor":"v","amount_cents":-100})",
       "", "base=1000 fringe=0 est=1000 committed=500 actual=0 variance=1000"},
      {"a negative order first",
       R"("o1":{"line_id":"l1","number":"1","vendor":"v","amount_cents":-100},"o2":{"line_id":"l1","number":"2","vendor":"v","amount_cents":600})",
       "", std::string(range)},
      {"a payment against an order of another line",
       R"("o1":{"line_id":"l2","number":"1","vendor":"v","amount_cents":5})",
       R"("x":{"line_id":"l1","purchase_order_id":"o1","date":"2024-01-02","description":"d","amount_cents":1,"receipt_asset_ids":[]})",
       "error: Budget references a missing or incompatible purchase order for this line: o1."},
      {"a payment against a missing order", "",
       R"("x":{"line_id":"l1","purchase_order_id":"o7","date":"2024-01-02","description":"d","amount_cents":1,"receipt_asset_ids":[]})",
       "error: Budget references a missing or incompatible purchase order for this line: o7."},
      {"a payment on a missing line", "",
       R"("x":{"line_id":"l9","purchase_order_id":null,"date":"2024-01-02","description":"d","amount_cents":1,"receipt_asset_ids":[]})",
       "error: Budget references a missing or incompatible budget line: l9."},
  };
  for (const Case& c : cases) {
    const auto evaluated = evaluate(budget_from(booked_budget(c.orders, c.payments)), {});
    if (!evaluated) {
      EXPECT_EQ("error: " + to_string(evaluated.error()), c.account_a) << c.name;
      continue;
    }
    EXPECT_EQ(totals_of(evaluated->accounts.at("a")), c.account_a) << c.name;
    EXPECT_EQ(evaluated->accounts.at("b"), CostTotals{}) << c.name;
    EXPECT_EQ(evaluated->totals, evaluated->accounts.at("a")) << c.name;
  }
}

TEST(BudgetEvaluation, EmptyBudgetGivesEmptyMapsAndZeroTotals) {
  EXPECT_EQ(evaluation_text(Budget{}),
            R"({"lines":{},"accounts":{},"totals":{"base_cents":0,"fringe_cents":0,)"
            R"("estimated_cents":0,"committed_cents":0,"actual_cents":0,"variance_cents":0}})");
}

TEST(BudgetEvaluation, AcceptsTheGroupsThatReadingDerivesForAnUngroupedBudget) {
  // A budget stored before groups existed: reading files 1100 under the
  // derived "above-the-line", so an account sent back with that group is as
  // sound as the snapshot it came from; a group no reading derives is not.
  struct Case {
    std::string_view group_id;
    std::string outcome_start;
  };
  const Case cases[] = {
      {"above-the-line", R"({"lines":{},"accounts":{"a":)"},
      {"post", R"({"lines":{},"accounts":{"a":)"},
      {"director", "error: Budget references a missing or incompatible budget group: director."},
  };
  for (const Case& c : cases) {
    Budget budget;
    budget.accounts["a"] = {.code = "1100", .name = "x", .group_id = std::string(c.group_id)};
    budget.accounts["b"] = {.code = "2100", .name = "y"};
    EXPECT_TRUE(evaluation_text(budget).starts_with(c.outcome_start)) << c.group_id;
  }
}

TEST(BudgetEvaluation, FringeRateSumsInListOrder) {
  const Budget budget = budget_from(
      R"({"accounts":{},"lines":{},"variables":{},"purchase_orders":{},"payments":{},)"
      R"("fringes":{"a":{"name":"A","basis_points":6000},"b":{"name":"B","basis_points":4000},)"
      R"("c":{"name":"C","basis_points":4294967295}}})");
  struct Case {
    std::vector<std::string> ids;
    std::string outcome;
  };
  const Case cases[] = {
      {{}, "0"},
      {{"a", "b"}, "10000"},
      {{"a", "a"}, "Budget fringe rates must be unique and total at most 100%."},
      {{"c", "a"}, "Budget fringe rates must be unique and total at most 100%."},
      {{"a", "zz"}, "Budget references a missing or incompatible fringe: zz."},
  };
  for (const Case& c : cases) {
    const auto rate = fringe_rate(budget, c.ids);
    EXPECT_EQ(rate ? std::to_string(*rate) : to_string(rate.error()), c.outcome)
        << fmt::format("{}", fmt::join(c.ids, ","));
  }
}

TEST(BudgetError, DebugFormNamesTheVariantAndQuotesTheReference) {
  EXPECT_EQ(debug_string(range_error()), "Range");
  EXPECT_EQ(debug_string(duplicate_error()), "Duplicate");
  EXPECT_EQ(debug_string(fringes_error()), "Fringes");
  EXPECT_EQ(debug_string(reference_error(ReferenceKind::CastMember, "e 1")),
            R"(Reference("cast member", "e 1"))");
}

}  // namespace
}  // namespace kelvo
