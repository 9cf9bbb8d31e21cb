/*
 * Checks that a budget compiled in several parts is indistinguishable from one compiled whole, and
 * that one over the document limit is refused. The view is built by hand instead of being priced
 * from a snapshot, so its size is exact and its amounts need not add up. print_budget runs on it
 * with small limits, which forces the cuts without needing a huge budget.
 */
#include "pdf/project/finance/budget_parts.hpp"

#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo::pdf::budget {
namespace {

// One amount repeated for the five money columns that every row of the view carries.
std::vector<std::string> five(std::string_view amount) {
  return std::vector<std::string>(5, std::string(amount));
}

// Three accounts of 10, 70 and 5 lines and 90 dated quantities: in parts
// of at most 40 rows the long account is cut twice and the dates twice.
View long_budget() {
  View view{.production = "Tide",
            .currency = "USD",
            .revision = {.label = "Blue", .color = "#8DB3E2"},
            .accounts = {},
            .dated = {},
            .total = five("9.00"),
            .contingency = std::nullopt,
            .part = {}};
  // With 40 rows to a part, only the 70-line account is longer than a part; the other two fit
  // whole.
  const int lines[] = {10, 70, 5};
  for (int a = 0; a < 3; ++a) {
    Account& account = view.accounts.emplace_back(Account{.code = fmt::format("{}000", a + 1),
                                                          .name = fmt::format("Account{}", a + 1),
                                                          .amounts = five("3.00"),
                                                          .lines = {}});
    for (int l = 0; l < lines[a]; ++l) {
      // Descriptions name the account from 1 and the line from 0, so the second account runs from
      // A2L0 to A2L69 and a lost end can be spotted.
      account.lines.push_back({.description = fmt::format("A{}L{}", a + 1, l),
                               .quantity = "1.00",
                               .split = std::nullopt,
                               .rate = "1.00",
                               .amounts = five("1.00")});
    }
  }
  // The dated rows share one date, which lets the test recognise a page of this table by that
  // string.
  for (int e = 0; e < 90; ++e) {
    view.dated.push_back({.account = "2000",
                          .description = fmt::format("E{}", e),
                          .date = "2025-03-04",
                          .phase = "Shoot",
                          .quantity = "1.00"});
  }
  return view;
}

std::size_t count_of(const std::string& text, std::string_view needle) {
  std::size_t count = 0;
  // The search resumes one character after each match, so overlapping matches would count too.
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

TEST(BudgetParts, ALongBudgetReadsAsOneDocumentWithEachTitleAndTotalOnce) {
  // The view's 188 rows are over the 40 of one part and well under the 1,000 of a document, so it
  // is printed, but in parts.
  const PartLimits limits{.rows_per_part = 40, .rows_per_document = 1'000};
  const auto pdf = print_budget("budget.typ", long_budget(), {}, limits);
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "budget-parts");

  const std::string total = std::to_string(checked.pages);
  for (int page = 0; page < checked.pages; ++page) {
    const std::string& text = checked.page_text[page];
    // Numbers must run on through the parts and name the final page count; a part numbered by
    // itself would start again at page 1.
    EXPECT_EQ(count_of(text, fmt::format("Page {} of {}", page + 1, total)), 1U)
        << "page " << page + 1 << ":\n"
        << text;
    // Catches a second page label with other numbers, which the exact match above would miss.
    EXPECT_EQ(count_of(text, "Page "), 1U) << "page " << page + 1 << ":\n" << text;
  }
  struct Printed {
    std::string_view text;
    std::size_t times;
  };
  // Titles print once although their tables are spread over parts. "Account total" comes three
  // times, once per account, even though the second account is cut.
  constexpr Printed printed[] = {
      {"Top sheet", 1},     {"Account detail", 1}, {"Shoot and prep dates", 1},
      {"Account total", 3}, {"2000 Account2", 2},  // its top sheet row and its title
  };
  for (const Printed& p : printed) EXPECT_EQ(count_of(checked.text, p.text), p.times) << p.text;
  // The first and last rows of the cut tables, where an error of one in the ranges would lose
  // something.
  for (const std::string_view line : {"A2L0 ", "A2L69", "A3L4", "E0 ", "E89"})
    EXPECT_NE(checked.text.find(line), std::string::npos) << line;
  // A page that goes on with a cut table starts with its column header.
  struct Continued {
    std::string_view row;
    std::string_view header;
  };
  constexpr Continued tables[] = {{"A2L", "Rate"}, {"2025-03-04", "Phase"}};
  // Starts at the second page, because the first holds the top sheet and none of these rows.
  for (int page = 1; page < checked.pages; ++page) {
    const std::string& text = checked.page_text[page];
    for (const Continued& table : tables) {
      if (text.find(table.row) == std::string::npos) continue;
      // A missing header also fails: find then returns npos, the largest value, which is not less
      // than the row's position.
      EXPECT_LT(text.find(table.header), text.find(table.row)) << "page " << page + 1 << ":\n"
                                                               << text;
    }
  }
}

TEST(BudgetParts, ABudgetPastTheDocumentLimitIsRefusedWithItsSizeBeforeCompiling) {
  const PartLimits limits{.rows_per_part = 40, .rows_per_document = 100};
  // The 188 rows are 3 accounts + 4 top sheet extras + 85 lines + 2 × 3 account extras + 90 dates.
  // The end of the sentence is the advice print_budget supplies.
  EXPECT_EQ(print_budget("budget.typ", long_budget(), {}, limits).error(),
            data_error("the budget has 188 table rows, more than the 100 one document can print: "
                       "print fewer budget lines with shoot and prep dates"));
}

}  // namespace
}  // namespace kelvo::pdf::budget
