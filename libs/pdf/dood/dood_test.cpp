/*
 * Renders small made-up reports through render_dood_with_options and looks for expected text in
 * the pages that check_pdf extracts. report_of builds the shared two-member cast, with the number
 * of days and of codes set apart so that a mismatch can be made. The DoodRender tests use the
 * default limits, while the DoodParts tests pass tiny ones to force a split or a refusal.
 */
#include "pdf/dood/dood.hpp"

#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace kelvo::pdf::dood {
namespace {

using testing::check_pdf;

const reports::Revision blank{.label = {}, .color = "#ECE9E1"};

// The counts of work, hold and total are fixed and do not follow from the codes, so tests should
// not expect them to agree for every size.
DoodReport report_of(std::uint32_t days, std::size_t codes) {
  DoodReport report{.production = "Tide", .days = {}, .rows = {}, .revision = blank};
  for (std::uint32_t d = 1; d <= days; ++d) {
    report.days.push_back({.day = d,
                           .date = fmt::format("Monday, March {}, 2025", d),
                           .short_date = fmt::format("Mar {}", d)});
  }
  std::vector<std::string> row(codes);
  // The guards keep front, back and index 2 off a row too short to have them. Later writes win:
  // three codes end as SW, blank, WF, because the finish replaces the H, while 12 codes keep the H
  // on day 3.
  if (codes > 0) row.front() = "SW";
  if (codes > 2) row[2] = "H";
  if (codes > 0) row.back() = "WF";
  report.rows.push_back({.id = "1",
                         .character = "MAYA",
                         .actor = "Ines Park",
                         .codes = row,
                         .work = 2,
                         .hold = 1,
                         .total = 3});
  // This member has blank codes but still one per day, so the row passes the length check.
  report.rows.push_back({.id = {},
                         .character = "HARBOUR MASTER",
                         .actor = {},
                         .codes = std::vector<std::string>(codes),
                         .work = 0,
                         .hold = 0,
                         .total = 0});
  return report;
}

TEST(DoodRender, RowsWithoutOneCodePerDayAreRefusedBeforeCompiling) {
  // Three days against two codes per row.
  EXPECT_EQ(render_dood_with_options("dood.typ", report_of(3, 2), {}).error(),
            data_error("DOOD requires one code per scheduled day for every row"));
}

TEST(DoodRender, TwelveDaysGiveABlockOfElevenAndDayTwelveOnItsOwnPage) {
  const auto pdf = render_dood_with_options("dood.typ", report_of(12, 12), {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "dood");
  // Stops the test here on a wrong count, because the lines below index both pages.
  ASSERT_EQ(checked.pages, 2);
  EXPECT_NE(checked.page_text[0].find("Day out of days"), std::string::npos);
  EXPECT_NE(checked.page_text[0].find("Cast work and paid days"), std::string::npos);
  EXPECT_NE(checked.page_text[0].find("Days 1 to 11"), std::string::npos) << checked.page_text[0];
  EXPECT_NE(
      checked.page_text[0].find("T Travel · R Rehearsal · F Fitting · WD Work/drop · P Pick up"),
      std::string::npos);
  EXPECT_NE(checked.page_text[0].find("Paid"), std::string::npos);
  EXPECT_NE(checked.page_text[0].find("Ines Park"), std::string::npos);
  EXPECT_NE(checked.page_text[0].find("HARBOUR MASTER"), std::string::npos);
  // A two-digit date keeps its month on its line: the header stays two lines.
  EXPECT_NE(checked.page_text[0].find("Mar 10"), std::string::npos) << checked.page_text[0];
  EXPECT_NE(checked.page_text[0].find("Mar 11"), std::string::npos);
  EXPECT_NE(checked.page_text[1].find("Day 12"), std::string::npos) << checked.page_text[1];
  EXPECT_EQ(checked.page_text[1].find("Days 1 to 11"), std::string::npos);
  EXPECT_NE(checked.page_text[1].find("WF"), std::string::npos);  // the finish falls on day 12
  EXPECT_NE(checked.page_text[1].find("Page 2 of 2"), std::string::npos);
}

TEST(DoodRender, ALongCastListRepeatsItsColumnHeaderOnEveryPage) {
  DoodReport report = report_of(3, 3);
  // Adds 60 sailors to the two members of report_of. Three days make a single block, so the extra
  // pages come from the length of the cast and not from the days.
  for (int i = 0; i < 60; ++i) {
    report.rows.push_back({.id = std::to_string(i + 10),
                           .character = fmt::format("SAILOR {}", i),
                           .actor = {},
                           .codes = {"SW", "W", "WF"},
                           .work = 3,
                           .hold = 0,
                           .total = 3});
  }
  const auto pdf = render_dood_with_options("dood.typ", report, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "dood-long-cast");
  ASSERT_GE(checked.pages, 2);
  EXPECT_NE(checked.page_text.back().find("SAILOR 59"), std::string::npos);
  for (int page = 0; page < checked.pages; ++page) {
    const std::string& text = checked.page_text[page];
    EXPECT_NE(text.find("Character"), std::string::npos) << "page " << page + 1 << ":\n" << text;
    // A page with no sailor passes too: find then gives npos, the largest value, which any real
    // position is below.
    EXPECT_LT(text.find("Character"), text.find("SAILOR")) << "page " << page + 1;
  }
}

TEST(DoodRender, WithoutShootDaysPrintsOnlyTheNotice) {
  // Zero codes match zero days, so the report passes the length check and is compiled. Its cast
  // rows are still there, yet with no blocks to print them in, no name may appear.
  DoodReport report = report_of(0, 0);
  const auto pdf = render_dood_with_options("dood.typ", report, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "dood-empty");
  EXPECT_EQ(checked.pages, 1);
  EXPECT_NE(checked.text.find("No shoot days scheduled."), std::string::npos);
  EXPECT_EQ(checked.text.find("MAYA"), std::string::npos);
}

// Thirty-four days in parts of one block each (two cast rows and the
// header make three rows a block): four parts, read as one document.
TEST(DoodParts, ALongReportPrintsEveryBlockOnceNumberedThroughout) {
  const PartLimits one_block{.rows_per_part = 3, .rows_per_document = 100};
  const auto pdf = render_dood_with_options("dood.typ", report_of(34, 34), {}, one_block);
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "dood-parts");
  ASSERT_EQ(checked.pages, 4);
  constexpr std::string_view blocks[] = {"Days 1 to 11", "Days 12 to 22", "Days 23 to 33",
                                         "Day 34"};
  for (int page = 0; page < 4; ++page) {
    const std::string& text = checked.page_text[page];
    EXPECT_NE(text.find(blocks[page]), std::string::npos) << text;
    EXPECT_NE(text.find(fmt::format("Page {} of 4", page + 1)), std::string::npos) << text;
    EXPECT_NE(text.find("Cast work and paid days"), std::string::npos) << text;
  }
  // The start code falls on day 1 and the finish on day 34, so they must land in the first and
  // last parts.
  EXPECT_NE(checked.page_text[0].find("SW"), std::string::npos);
  EXPECT_NE(checked.page_text[3].find("WF"), std::string::npos);
}

TEST(DoodParts, AReportPastTheDocumentLimitIsRefusedWithItsSize) {
  // Four blocks of three rows make 12, over the limit of 10, although each block alone would fit a
  // part.
  const PartLimits small{.rows_per_part = 3, .rows_per_document = 10};
  EXPECT_EQ(render_dood_with_options("dood.typ", report_of(34, 34), {}, small).error(),
            data_error("the day out of days has 12 table rows, more than the 10 one document can "
                       "print: narrow it to a unit or an episode"));
}

}  // namespace
}  // namespace kelvo::pdf::dood
