#include "core/budget/summary/summary.hpp"

#include "core/budget/testing/fixtures.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

using testing::budget_from;

std::string summary_error(const Budget& budget) {
  const auto summary = summarize(budget, {});
  return summary ? "summarised" : to_string(summary.error());
}

TEST(BudgetSummary, EmptyBudgetIsAllZero) {
  const auto summary = summarize(Budget{}, {});
  ASSERT_TRUE(summary);
  EXPECT_EQ(
      json::to_text(*summary),
      R"({"template":null,"groups":[],"accounts":{},"lines":{},"payments":{},)"
      R"("subtotal_cents":0,"contingency_basis_points":0,"contingency_cents":0,"total_cents":0,)"
      R"("actuals":{"open_commitment_cents":0,"remaining_cents":0,"over":false}})");
}

// Account "acc" has fringes fica then medicare; line A names sui and fica of
// its own, line B inherits; payments against po1 overpay it.
constexpr std::string_view fringe_budget = R"({
  "accounts":{"acc":{"code":"200","name":"Crew","fringe_ids":["fica","medicare"],"group_id":"g"},
              "bare":{"code":"1100","name":"Empty","fringe_ids":["medicare"],"group_id":"g"},
              "loose":{"code":"9","name":"Loose","fringe_ids":[]}},
  "lines":{"A":{"account_id":"acc","description":"a","quantity_hundredths":100,"rate_cents":10001,
                "fringe_ids":["sui","fica"],"locked":false},
           "B":{"account_id":"acc","description":"b","quantity_hundredths":100,"rate_cents":20000,
                "locked":false},
           "C":{"account_id":"acc","description":"c","quantity_hundredths":100,"rate_cents":500,
                "fringe_enabled":false,"locked":false},
           "D":{"account_id":"loose","description":"d","quantity_hundredths":100,"rate_cents":1000,
                "locked":false}},
  "variables":{"v1":{"name":"  Contingency ","hundredths":1000},"v2":{"name":"contingency fund","hundredths":5}},
  "fringes":{"fica":{"name":"FICA","basis_points":5000},"medicare":{"name":"Medicare","basis_points":100},
             "sui":{"name":"SUI","basis_points":300}},
  "purchase_orders":{"po1":{"line_id":"A","number":"1","vendor":"Rentals Inc","amount_cents":10000},
                     "po2":{"line_id":"D","number":"2","vendor":"Van Co","amount_cents":500}},
  "payments":{"p1":{"line_id":"A","purchase_order_id":"po1","date":"2024-01-02","description":"x",
                    "amount_cents":4000,"receipt_asset_ids":[]},
              "p2":{"line_id":"A","purchase_order_id":"po1","date":"2024-01-03","description":"y",
                    "amount_cents":7500,"receipt_asset_ids":[]},
              "p3":{"line_id":"B","purchase_order_id":null,"date":"2024-01-04","description":"z",
                    "amount_cents":100,"receipt_asset_ids":[]}},
  "groups":{"g":{"name":"Production","position":1},"e":{"name":"Empty","position":1}}})";

TEST(BudgetSummary, FringesOpenCommitmentsGroupsAndContingency) {
  const auto summary = summarize(budget_from(fringe_budget), {});
  ASSERT_TRUE(summary) << to_string(summary.error());

  const AccountSummary& acc = summary->accounts.at("acc");
  std::string fringes;
  for (const FringeAmount& f : acc.fringes) {
    fringes +=
        fmt::format("{} {} {} {}|", f.fringe_id, f.basis_points, f.base_cents, f.amount_cents);
  }
  // fica on A and B: 30,001 x 50 % = 15,000.5 -> 15,001; medicare on B only;
  // sui on A only; C (fringes off) adds to no base.
  EXPECT_EQ(fringes, "fica 5000 30001 15001|medicare 100 20000 200|sui 300 10001 300|");
  EXPECT_EQ(acc.labor_base_cents, 30001);
  EXPECT_EQ(acc.fringe_basis_points, 5100U);
  EXPECT_EQ(
      json::to_text(summary->accounts.at("bare")),
      R"({"group_id":"g","labor_base_cents":0,"fringe_basis_points":100,"fringes":[)"
      R"({"fringe_id":"medicare","name":"Medicare","basis_points":100,"base_cents":0,"amount_cents":0}],)"
      R"("actuals":{"open_commitment_cents":0,"remaining_cents":0,"over":false}})");

  // po1 is overpaid (11,500 of 10,000): open 0, both payments count in full.
  const ActualsTotals& a = summary->lines.at("A");
  EXPECT_EQ(a.open_commitment_cents, 0);
  // A: base 10,001, fringe 5,300 bp -> 5,300.53 -> 5,301; estimated 15,302.
  EXPECT_EQ(a.remaining_cents, 15302 - 11500);
  EXPECT_EQ(summary->lines.at("D").open_commitment_cents, 500);

  EXPECT_EQ(json::to_text(summary->payments.at("p1")),
            R"({"purchase_order_id":"po1","purchase_order_number":"1","payee":"Rentals Inc"})");
  EXPECT_EQ(json::to_text(summary->payments.at("p3")),
            R"({"purchase_order_id":null,"purchase_order_number":null,"payee":null})");

  // Groups by (position, id): "e" before "g"; "ungrouped" last; inside a
  // group the code 1100 sorts before 200.
  ASSERT_EQ(summary->groups.size(), 3U);
  EXPECT_EQ(summary->groups[0].id, "e");
  EXPECT_TRUE(summary->groups[0].account_ids.empty());
  EXPECT_EQ(summary->groups[0].totals, CostTotals{});
  EXPECT_EQ(summary->groups[1].account_ids, (std::vector<std::string>{"bare", "acc"}));
  EXPECT_EQ(summary->groups[2].id, "ungrouped");
  EXPECT_EQ(summary->groups[2].name, "Ungrouped");
  EXPECT_EQ(summary->groups[2].account_ids, std::vector<std::string>{"loose"});
  EXPECT_EQ(summary->groups[2].totals.committed_cents, 500);

  // The variable named contingency once trimmed, in any case.
  EXPECT_EQ(summary->contingency_basis_points, 1000U);
  const std::int64_t subtotal = summary->subtotal_cents;
  EXPECT_EQ(subtotal, 15302 + 30200 + 500 + 1000);  // B: 20,000 + 51 % fringe
  EXPECT_EQ(summary->contingency_cents, (subtotal * 1000 + 5000) / 10000);
  EXPECT_EQ(summary->total_cents, subtotal + summary->contingency_cents);
}

TEST(BudgetSummary, RangeFailures) {
  constexpr std::string_view b = "999999999999999";
  struct Case {
    std::string_view name;
    std::string budget;
  };
  const Case cases[] = {
      {"open commitments of B, -B and B add up to 2B",
       fmt::format(
           R"({{"accounts":{{"a":{{"code":"A","name":"A","fringe_ids":[]}}}},)"
           R"("lines":{{"l":{{"account_id":"a","description":"d","quantity_hundredths":0,"rate_cents":0,"locked":false}}}},)"
           R"("variables":{{}},"fringes":{{}},"payments":{{}},"purchase_orders":{{)"
           R"("o1":{{"line_id":"l","number":"1","vendor":"v","amount_cents":{0}}},)"
           R"("o2":{{"line_id":"l","number":"2","vendor":"v","amount_cents":-{0}}},)"
           R"("o3":{{"line_id":"l","number":"3","vendor":"v","amount_cents":{0}}}}}}})",
           b)},
      {"subtotal plus contingency reaches 10^15",
       fmt::format(
           R"({{"accounts":{{"a":{{"code":"A","name":"A","fringe_ids":[]}}}},)"
           R"("lines":{{"l":{{"account_id":"a","description":"d","quantity_hundredths":100,"rate_cents":{},"locked":false}}}},)"
           R"("variables":{{"c":{{"name":"CONTINGENCY","hundredths":1}}}},"fringes":{{}},"payments":{{}},"purchase_orders":{{}}}})",
           "999999999999000")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(summary_error(budget_from(c.budget)),
              "Budget calculation exceeds the supported currency range.")
        << c.name;
  }
}

TEST(BudgetSummary, ContingencyRoundsHalfUpAndIsNotCapped) {
  struct Case {
    std::string_view name;
    std::uint32_t hundredths;
    std::int64_t contingency;
  };
  const Case cases[] = {
      {" Contingency ", 1000, 1235},  // 1,234.5 of 12,345
      {"contingency fund", 1000, 0},  // not the variable
      {"CONTINGENCY", 20000, 24690},  // 200 %
  };
  for (const Case& c : cases) {
    Budget budget;
    budget.accounts["a"] = {.code = "A", .name = "A"};
    budget.lines["l"] = {
        .account_id = "a", .description = "d", .quantity_hundredths = 100, .rate_cents = 12345};
    budget.variables["v"] = {.name = std::string(c.name), .hundredths = c.hundredths};
    const auto summary = summarize(budget, {});
    ASSERT_TRUE(summary) << c.name;
    EXPECT_EQ(summary->contingency_cents, c.contingency) << c.name;
  }
}

TEST(BudgetSummary, OverWhenActualsAndOpenCommitmentsPassTheEstimate) {
  Budget budget;
  budget.accounts["a"] = {.code = "A", .name = "A"};
  budget.lines["l"] = {
      .account_id = "a", .description = "d", .quantity_hundredths = 100, .rate_cents = 1000};
  budget.purchase_orders["o"] = {.line_id = "l", .number = "1", .vendor = "v", .amount_cents = 500};
  budget.payments["p"] = {.line_id = "l", .description = "d", .amount_cents = 600};
  const auto summary = summarize(budget, {});
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->lines.at("l"),
            (ActualsTotals{.open_commitment_cents = 500, .remaining_cents = -100, .over = true}));
  EXPECT_EQ(summary->actuals, summary->lines.at("l"));
}

TEST(BudgetResponses, AFailedEvaluationGivesTheErrorAndNeverABody) {
  Budget broken;
  broken.lines["l"] = {.account_id = "gone", .description = "d"};
  const auto totals = budget_totals_json(broken, {});
  ASSERT_FALSE(totals);
  EXPECT_EQ(to_string(totals.error()),
            "Budget references a missing or incompatible budget account: gone.");
  EXPECT_FALSE(totals_and_summary_json(broken, {}));

  const auto pair = totals_and_summary_json(Budget{}, {});
  ASSERT_TRUE(pair);
  EXPECT_TRUE(pair->starts_with(R"([{"lines":{},"accounts":{},"totals":)")) << *pair;
  EXPECT_TRUE(pair->ends_with(R"("over":false}}])")) << *pair;
}

}  // namespace
}  // namespace kelvo
