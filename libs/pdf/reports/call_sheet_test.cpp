#include "pdf/reports/call_sheet.hpp"

#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// The page on which each department's header prints, by department.
std::vector<std::size_t> department_pages(const testing::CheckedPdf& pdf, std::size_t count) {
  std::vector<std::size_t> pages;
  for (std::size_t d = 0; d < count; ++d)
    pages.push_back(page_of(pdf, "Dept " + std::to_string(d) + " "));
  return pages;
}

TEST(CallSheetRender, TheCrewGridReadsInOrderAcrossPages) {
  struct Case {
    std::string_view name;
    std::size_t departments, crew_each;
    std::size_t grid_pages;
    // The departments that open the grid's first line on its first page:
    // the tops of its three columns.
    std::string_view first_line;
  };
  const Case cases[] = {
      // One page: columns of ceil(7 / 3) departments.
      {"call-sheet-crew-one-page", 7, 2, 1, "Dept 3"},
      // Longer: each page's piece in three columns, page 2 after page 1.
      {"call-sheet-crew-two-pages", 9, 20, 2, "Dept 1"},
      {"call-sheet-crew-three-pages", 14, 20, 3, "Dept 1"},
  };
  for (const Case& c : cases) {
    const CallSheet s = sheet(c.departments, c.crew_each);
    const auto pdf =
        render_call_sheet_with_options("call_sheet.typ", s, CallSheetLayout::Standard, {});
    ASSERT_TRUE(pdf) << c.name << ": " << to_string(pdf.error());
    const auto checked =
        testing::check_pdf(*pdf, std::string(c.name), testing::Pictures::EveryPage);
    const auto pages = department_pages(checked, c.departments);
    EXPECT_TRUE(std::ranges::is_sorted(pages)) << c.name << ": " << checked.text;
    EXPECT_EQ(pages.back() - pages.front() + 1, c.grid_pages) << c.name;
    EXPECT_EQ(std::ranges::count(pages, 0), 0) << c.name << ": a department is missing";
    const std::string& grid_page = checked.page_text.at(page_of(checked, "Crew calls") - 1);
    const std::string first_line = grid_page.substr(grid_page.find("Dept 0"));
    EXPECT_NE(first_line.substr(0, first_line.find('\n')).find(c.first_line), std::string::npos)
        << c.name << ":\n"
        << grid_page;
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
