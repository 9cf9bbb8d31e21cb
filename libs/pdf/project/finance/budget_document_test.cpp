/*
 * These tests drive the budget document at two levels: budget_view, which turns a project snapshot
 * into formatted strings, and Project::render, whose PDF is read back as text by check_pdf. Most
 * cases start from the snapshot built by budgeted() and change a single thing in it. Refusals are
 * compared as whole data errors, so their wording is part of the contract. The contingency test
 * recomputes its expected figures with the core summary and looks for them both in the view and on
 * the printed top sheet.
 */
#include "pdf/project/finance/budget_document.hpp"

#include "core/budget/summary/summary.hpp"
#include "core/reports/budget_input.hpp"
#include "core/testing/time.hpp"
#include "pdf/project/money/hundredths.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

namespace kelvo::pdf::budget {
namespace {

using kelvo::testing::calendar_day;

// Two accounts listed out of code order and one without lines; a camera
// line with dated shoot and prep quantities; a location line overpaid, so
// its variance is negative.
ProjectSnapshot budgeted() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Tide";
  Budget& budget = snapshot.budget;
  // Stored order is Locations, Camera, Post, while the view is expected to run 1000, 2000, 3000,
  // so a view that merely kept the stored order would fail.
  budget.accounts = {
      {"acc-loc", {.code = "2000", .name = "Locations"}},
      {"acc-cam", {.code = "1000", .name = "Camera"}},
      {"acc-post", {.code = "3000", .name = "Post"}},
  };
  // The camera line gives its quantities by day and no plain quantity; the pier line does the
  // opposite. The shoot day of 4 March stands before the prep day of 3 March, so the dated list
  // has to be reordered to pass.
  budget.lines = {
      {"l-cam",
       {.account_id = "acc-cam",
        .description = "Camera package",
        .rate_cents = 65000,
        .day_breakdown = {{.date = calendar_day(2025, 3, 4),
                           .kind = BudgetDayKind::Shoot,
                           .quantity_hundredths = 100},
                          {.date = calendar_day(2025, 3, 3),
                           .kind = BudgetDayKind::Prep,
                           .quantity_hundredths = 200}}}},
      {"l-pier",
       {.account_id = "acc-loc",
        .description = "Pier fee",
        .quantity_hundredths = 100,
        .rate_cents = 1000000}},
  };
  // The payment is 22,500.00 against an estimate of 1.00 × 10,000.00, so the variance is 10,000.00
  // − 22,500.00 = -12,500.00.
  budget.payments = {{"pay-1",
                      {.line_id = "l-pier",
                       .date = calendar_day(2025, 3, 1),
                       .description = "Deposit",
                       .amount_cents = 2250000}}};
  return snapshot;
}

// Checks the strings the template receives, before any printing. Money and quantities are stored
// as whole hundredths and must come out with two decimals, thousands commas and a leading minus.
TEST(BudgetView, PricesLinesUnderTheirAccountsAndListsDatedQuantities) {
  const auto view = budget_view(budgeted(), {.label = "Blue", .color = "#3366FF"});
  // The streamed error() is evaluated only when the assertion fails, so it is never called on a
  // result that holds a view. The fatal ASSERT form is needed because the next lines dereference
  // the result.
  ASSERT_TRUE(view) << to_string(view.error());
  // The fixture sets no currency, so this pins the one used when the budget leaves it out.
  EXPECT_EQ(view->currency, "USD");
  ASSERT_EQ(view->accounts.size(), 3U);
  EXPECT_EQ(view->accounts[0].code, "1000");
  EXPECT_EQ(view->accounts[1].code, "2000");
  // An account without lines stays in the view; the top sheet still needs its row.
  EXPECT_TRUE(view->accounts[2].lines.empty());

  const Line& camera = view->accounts[0].lines.at(0);
  // The split adds nothing up across kinds: 100 hundredths of shoot and 200 of prep remain two
  // figures in one string.
  EXPECT_EQ(camera.split, "1.00 shoot · 2.00 prep");
  EXPECT_EQ(camera.rate, "650.00");
  const Line& pier = view->accounts[1].lines.at(0);
  // Without a day breakdown there is no split at all, which differs from an empty string.
  EXPECT_EQ(pier.split, std::nullopt);
  EXPECT_EQ(pier.quantity, "1.00");
  // fringes, estimated, committed, actual, variance
  EXPECT_EQ(pier.amounts,
            (std::vector<std::string>{"0.00", "10,000.00", "0.00", "22,500.00", "-12,500.00"}));
  // The account without lines still carries five amounts, written as zeros rather than left blank,
  // so its row fills the same columns as the others.
  EXPECT_EQ(view->accounts[2].amounts,
            (std::vector<std::string>{"0.00", "0.00", "0.00", "0.00", "0.00"}));

  // The pier line has no dates, so it adds nothing here.
  ASSERT_EQ(view->dated.size(), 2U);
  // Dated rows name the account by its code, not by the snapshot's id "acc-cam".
  EXPECT_EQ(view->dated[0].account, "1000");
  EXPECT_EQ(view->dated[0].phase, "Prep");
  EXPECT_EQ(view->dated[0].date, "2025-03-03");
  EXPECT_EQ(view->dated[0].quantity, "2.00");
  EXPECT_EQ(view->dated[1].phase, "Shoot");
  EXPECT_EQ(view->dated[1].date, "2025-03-04");
}

// Prints the fixture and checks which text lands on which page: the accounts and grand total on
// the first, lines and dates on the second.
TEST(BudgetDocument, PrintsTheTopSheetTheAccountDetailAndTheDates) {
  const ProjectSnapshot snapshot = budgeted();
  const auto pdf = Project::make(snapshot).render(request::Budget{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "budget", testing::Pictures::EveryPage);
  // Fatal on purpose, since page_text[0] and page_text[1] are indexed below.
  ASSERT_EQ(checked.pages, 2);
  const std::string& top = checked.page_text[0];
  for (const char* text : {"Tide", "Budget", "USD", "Top sheet", "1000 Camera", "2000 Locations",
                           "3000 Post", "Total", "-12,500.00", "Page 1 of 2"}) {
    EXPECT_NE(top.find(text), std::string::npos) << text << "\n" << top;
  }
  // The detail has to start on a page of its own, so its title must not appear under the top
  // sheet.
  EXPECT_EQ(top.find("Account detail"), std::string::npos);
  const std::string& detail = checked.page_text[1];
  for (const char* text :
       {"Account detail", "Description", "Camera package", "1.00 shoot · 2.00 prep",
        "Account total", "Shoot and prep dates", "2025-03-03", "Prep", "10,000.00", "22,500.00"}) {
    EXPECT_NE(detail.find(text), std::string::npos) << text << "\n" << detail;
  }
}

// With no accounts there is nothing to detail and nothing dated, so both of those sections must
// vanish along with their titles, leaving one page with a note and a zero total.
TEST(BudgetDocument, AnEmptyBudgetPrintsOnlyTheTotalAndItsNote) {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Tide";
  const auto pdf = Project::make(snapshot).render(request::Budget{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "budget-empty");
  EXPECT_EQ(checked.pages, 1);
  EXPECT_NE(checked.text.find("No budget accounts entered."), std::string::npos) << checked.text;
  EXPECT_NE(checked.text.find("0.00"), std::string::npos);
  EXPECT_EQ(checked.text.find("Account detail"), std::string::npos);
  EXPECT_EQ(checked.text.find("Shoot and prep dates"), std::string::npos);
}

// Each case breaks the valid fixture in one place and expects rendering to stop with an exact
// sentence instead of printing a partial budget.
TEST(BudgetDocument, ABudgetThatDoesNotEvaluateIsRefusedWithItsSentence) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*spoil)(Budget&);
    const char* sentence;
  } cases[] = {
      {"duplicate codes", [](Budget& b) { b.accounts.at("acc-post").code = "1000"; },
       "Budget account codes, variable names, and purchase order numbers must be unique."},
      {"missing account", [](Budget& b) { b.lines.at("l-pier").account_id = "gone"; },
       "Budget references a missing or incompatible budget account: gone."},
      {"missing fringe", [](Budget& b) { b.lines.at("l-pier").fringe_ids = {{"nope"}}; },
       "Budget references a missing or incompatible fringe: nope."},
  };
  for (const auto& c : cases) {
    // A fresh fixture for each case keeps one case's damage out of the next.
    ProjectSnapshot snapshot = budgeted();
    c.spoil(snapshot.budget);
    const auto pdf = Project::make(snapshot).render(request::Budget{}, {});
    // This must be fatal: calling error() on a result that holds a PDF is undefined behaviour.
    ASSERT_FALSE(pdf) << c.name;
    EXPECT_EQ(pdf.error(), data_error(c.sentence)) << c.name;
  }
}

// A description far taller than a page breaks across pages; nothing of it
// is cut off.
TEST(BudgetDocument, ALineTallerThanAPageBreaksInsteadOfLosingText) {
  ProjectSnapshot snapshot = budgeted();
  std::string description;
  // The numbered words make a loss traceable: the first, middle and last ones are looked up below,
  // so text cut at a page break or at the end would show.
  for (int word = 1; word <= 2500; ++word) description += "word" + std::to_string(word) + " ";
  description += "lastword";
  snapshot.budget.lines.at("l-pier").description = description;
  const auto pdf = Project::make(snapshot).render(request::Budget{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "budget-long-line");
  // pdftotext ends a printed line with a line feed, not a blank.
  EXPECT_GT(checked.pages, 3);
  std::string words = checked.text;
  // Once line feeds are blanks, "word1 " matches whether or not the word ended a printed line, and
  // its trailing blank keeps it from matching "word10". "Account total" shows that the rows after
  // the tall one were printed too.
  std::ranges::replace(words, '\n', ' ');
  for (const char* word : {"word1 ", "word1250 ", "word2500 ", "lastword", "Account total"})
    EXPECT_NE(words.find(word), std::string::npos) << word;
}

// Computes the summary straight from the budget, without the PDF's view, so the test compares two
// separate routes to the same figures. The check here is an EXPECT because the fatal ASSERT macros
// cannot be used in a function that returns a value; value_or then gives the caller something to
// hold.
BudgetSummary summary_of(const ProjectSnapshot& snapshot) {
  const kelvo::reports::BudgetProductionInput production(snapshot, snapshot.budget);
  auto summary = summarize(snapshot.budget, production.input());
  EXPECT_TRUE(summary) << to_string(summary.error());
  return summary.value_or(BudgetSummary{});
}

// A regular expression matching `text` literally.
std::string literal(std::string_view text) {
  // Built once, on the first call. In the replacement, $& stands for the matched character, so a
  // backslash is put before it: "12.50%" becomes "12\.50%", and the point no longer matches any
  // character.
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(std::string(text), special, R"(\$&)");
}

// The budget summary's contingency and total, to the cent, on the top
// sheet's last rows: the fixture's rate from a variable named with spaces
// and capitals, the sample's the figure the budget screen shows.
TEST(BudgetDocument, TheTopSheetEndsOnTheSummarysContingencyAndTotal) {
  // Of the two variables added, only the one whose name reads "contingency" once blanks and case
  // are ignored may supply the rate. Its 1250 hundredths print as 12.50%.
  ProjectSnapshot fixture = budgeted();
  fixture.budget.variables = {{"v-days", {.name = "SHOOT_DAYS", .hundredths = 100}},
                              {"v-rate", {.name = " Contingency ", .hundredths = 1250}}};
  const struct {
    const char* name;
    // Pointers let the table refer to both snapshots without copying them. fixture is a local
    // declared above and outlives the loop.
    const ProjectSnapshot* snapshot;
    const char* rate;
  } cases[] = {{"budget-contingency", &fixture, "12.50%"},
               {"sample-budget-contingency", &testing::sample_snapshot(), "10.00%"}};
  for (const auto& c : cases) {
    const BudgetSummary summary = summary_of(*c.snapshot);
    // A zero contingency would let the comparisons below pass without proving much, so the case
    // must really have one.
    ASSERT_NE(summary.contingency_cents, 0) << c.name;
    const auto view = budget_view(*c.snapshot, {});
    ASSERT_TRUE(view) << c.name << ": " << to_string(view.error());
    ASSERT_TRUE(view->contingency) << c.name;
    // The view holds the bare number; the percent sign is added here for comparison and is
    // expected in the printed row.
    EXPECT_EQ(view->contingency->rate + "%", c.rate) << c.name;
    EXPECT_EQ(view->contingency->amount, money::hundredths(summary.contingency_cents)) << c.name;
    EXPECT_EQ(view->contingency->total, money::hundredths(summary.total_cents)) << c.name;
    // Index 1 is the estimated column, after fringes at index 0, and it holds the subtotal before
    // contingency.
    EXPECT_EQ(view->total.at(1), money::hundredths(summary.subtotal_cents)) << c.name;

    const auto pdf = Project::make(*c.snapshot).render(request::Budget{}, {});
    ASSERT_TRUE(pdf) << c.name << ": " << to_string(pdf.error());
    // The text is copied into a string because check_pdf returns a temporary; a reference to its
    // front page would dangle after this statement.
    const std::string top = testing::check_pdf(*pdf, c.name).page_text.front();
    // Label, then fringes and estimated; label, then estimated alone.
    for (const std::string& row :
         {"Subtotal +[-0-9.,]+ +" + literal(money::hundredths(summary.subtotal_cents)) + " ",
          "Contingency " + literal(c.rate) + " +" +
              literal(money::hundredths(summary.contingency_cents)) + "\n",
          "\n *Total +" + literal(money::hundredths(summary.total_cents)) + "\n"}) {
      // The patterns rely on the column layout. Subtotal has a fringes figure before the estimate
      // and more columns after it, hence the trailing blank. Contingency and Total carry one
      // amount that ends the printed line, hence the line feed. Total is also tied to the start of
      // a line.
      EXPECT_TRUE(std::regex_search(top, std::regex(row))) << c.name << ": " << row << "\n" << top;
    }
  }
}

TEST(BudgetDocument, ABudgetWithoutAContingencyEndsOnItsTotal) {
  ProjectSnapshot snapshot = budgeted();
  // The name contains the word but is not equal to it, so this variable must not be taken for the
  // contingency rate.
  snapshot.budget.variables = {{"v-fund", {.name = "contingency fund", .hundredths = 1000}}};
  const auto view = budget_view(snapshot, {});
  ASSERT_TRUE(view) << to_string(view.error());
  EXPECT_EQ(view->contingency, std::nullopt);
  const auto pdf = Project::make(snapshot).render(request::Budget{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const std::string top = testing::check_pdf(*pdf, "").page_text.front();
  // Without a contingency there is no need for a subtotal either, so both rows must be gone and
  // the plain total remains.
  EXPECT_EQ(top.find("Contingency"), std::string::npos) << top;
  EXPECT_EQ(top.find("Subtotal"), std::string::npos) << top;
  EXPECT_NE(top.find("Total"), std::string::npos) << top;
}

}  // namespace
}  // namespace kelvo::pdf::budget
