#include "pdf/reports/call_sheet.hpp"

#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::pdf::reports {
namespace {

ShootDay day(std::uint32_t number, std::size_t scenes) {
  ShootDay out{
      .day = number, .date = "Monday, March 3, 2025", .short_date = "Mar 3", .call = "7:00 AM"};
  for (std::size_t i = 0; i < scenes; ++i) {
    out.rows.emplace_back(SceneRow{.scene = std::to_string(i + 1), .set = "PIER", .pages = 4});
  }
  return out;
}

CallSheet sheet(std::size_t departments, std::size_t crew_each) {
  CallSheet out{.production = "Tide",
                .total_days = 1,
                .day = day(1, 3),
                .revision = {.label = "", .color = "#ECE9E1"}};
  for (std::size_t d = 0; d < departments; ++d) {
    CrewDepartment department{.name = "Dept " + std::to_string(d)};
    for (std::size_t i = 0; i < crew_each; ++i) {
      department.crew.push_back(
          {.position = "Hand", .name = "Crew " + std::to_string(d * 100 + i), .call = "6:00 AM"});
    }
    out.crew.push_back(std::move(department));
  }
  return out;
}

std::size_t page_of(const testing::CheckedPdf& pdf, std::string_view text) {
  for (std::size_t i = 0; i < pdf.page_text.size(); ++i) {
    if (pdf.page_text[i].find(text) != std::string::npos) return i + 1;
  }
  return 0;
}

TEST(CallSheetRender, ForcedBreakOnlyWhileTheSheetStaysUnderThreePages) {
  struct Case {
    std::string_view name;
    CallSheetLayout layout;
    std::size_t departments, crew_each;
    int pages;
    std::size_t crew_page;  // where "Crew calls" prints
  };
  const Case cases[] = {
      // Fits two pages with the break: the crew calls open page 2.
      {"call-sheet-forced-break", CallSheetLayout::Standard, 3, 3, 2, 2},
      // Compact never breaks.
      {"call-sheet-compact", CallSheetLayout::Compact, 3, 3, 1, 1},
      // With the break it would run to three pages: compiled again without.
      {"call-sheet-long-crew", CallSheetLayout::Standard, 9, 20, 2, 1},
  };
  for (const Case& c : cases) {
    const CallSheet s = sheet(c.departments, c.crew_each);
    const auto pdf = render_call_sheet_with_options("call_sheet.typ", s, c.layout, {});
    ASSERT_TRUE(pdf) << c.name << ": " << to_string(pdf.error());
    const auto checked = testing::check_pdf(*pdf, std::string(c.name));
    EXPECT_EQ(checked.pages, c.pages) << c.name;
    EXPECT_EQ(page_of(checked, "Crew calls"), c.crew_page) << c.name;
  }
}

TEST(CallSheetRender, DayLabelAndEmptySheet) {
  CallSheet s = sheet(0, 0);
  s.day.day = 4;  // beyond the total
  const auto pdf =
      render_call_sheet_with_options("call_sheet.typ", s, CallSheetLayout::Standard, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "call-sheet-bare");
  EXPECT_EQ(checked.pages, 1);
  EXPECT_NE(checked.text.find("Day 4"), std::string::npos);
  EXPECT_EQ(checked.text.find("Day 4 of"), std::string::npos);
  EXPECT_EQ(checked.text.find("Advance schedule"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::pdf::reports
