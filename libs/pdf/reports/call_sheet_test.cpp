#include "pdf/reports/call_sheet.hpp"

#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <regex>
#include <span>
#include <sstream>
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

// The lines of a page's body, trimmed and without blanks: below the band
// (from page 2 on) and above the footer.
std::vector<std::string> body_lines(const std::string& page_text, std::size_t page) {
  std::vector<std::string> lines;
  std::istringstream in(page_text);
  for (std::string line; std::getline(in, line);) {
    constexpr std::string_view blank = " \f";  // a page's text ends with a form feed
    const auto begin = line.find_first_not_of(blank);
    if (begin == std::string::npos) continue;
    lines.push_back(line.substr(begin, line.find_last_not_of(blank) - begin + 1));
  }
  if (!lines.empty()) lines.pop_back();                        // the footer
  if (page > 1 && !lines.empty()) lines.erase(lines.begin());  // the band
  return lines;
}

bool starts_with_any(std::string_view line, std::span<const std::string_view> heads) {
  return std::ranges::any_of(heads, [&](std::string_view head) { return line.starts_with(head); });
}

constexpr std::string_view titles[] = {
    "Scenes", "Cast", "Special instructions", "Crew calls", "Department notes", "Advance schedule"};
constexpr std::string_view header_starts[] = {"Sc ", "ID "};
bool is_header(std::string_view line) { return starts_with_any(line, header_starts); }
bool is_total(std::string_view line) {
  return std::regex_search(std::string(line), std::regex(R"(^\d+\s+Total\b)"));
}

// A day with `scenes` one-line scenes, a cast, instructions, crew calls,
// notes and an advance day: every section a page break can fall before or
// after.
CallSheet sectioned_sheet(std::size_t scenes) {
  CallSheet s = sheet(4, 3);
  s.total_days = 2;
  s.day = day(1, scenes);
  for (int i = 1; i <= 8; ++i) {
    s.cast.push_back({.id = std::to_string(i),
                      .character = "ROLE " + std::to_string(i),
                      .actor = "Actor " + std::to_string(i),
                      .status = "W",
                      .on_set = "7:00 AM"});
  }
  s.instructions = {{.label = "Safety", .value = "Wet pier: boots on."},
                    {.label = "Parking", .value = "Lot B only."}};
  s.department_notes = {{.label = "Camera", .value = "Two bodies."},
                        {.label = "Sound", .value = "Wind kits."}};
  s.advance = day(2, 4);
  return s;
}

TEST(CallSheetRender, NoTitleOrHeaderEndsAPageAndNoTotalStartsOne) {
  // One more scene at a time moves every break of the sheet down a row, so
  // each title, header and total in turn meets the foot of a page.
  constexpr std::size_t fewest = 6;
  constexpr std::size_t most = 40;
  std::vector<testing::CheckedPdf> runs(most - fewest + 1);
  std::vector<Bytes> pdfs(runs.size());
  testing::in_parallel(runs.size(), [&](std::size_t i) {
    const auto pdf = render_call_sheet_with_options("call_sheet.typ", sectioned_sheet(fewest + i),
                                                    CallSheetLayout::Standard, {});
    ASSERT_TRUE(pdf) << to_string(pdf.error());
    pdfs[i] = *pdf;
    runs[i] = testing::check_pdf(*pdf, "");
  });

  // The first run where each rule holds something back: a page that opens
  // with a title kept with its rows (the crew calls' only where the sheet
  // runs to three pages, as it then has no break before them), and one that
  // opens with the last scene kept with the total. Their pages are drawn for
  // a reviewer.
  struct Witness {
    std::string_view picture;
    std::optional<std::pair<std::size_t, int>> found = {};  // run, page
  };
  Witness title{"call-sheet-title-kept-with-its-rows"};
  Witness advance{"call-sheet-advance-title-kept-with-its-rows"};
  Witness crew{"call-sheet-crew-title-kept-with-its-grid"};
  Witness total{"call-sheet-total-kept-with-the-last-scene"};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    for (std::size_t page = 1; page <= runs[i].page_text.size(); ++page) {
      const auto lines = body_lines(runs[i].page_text[page - 1], page);
      ASSERT_FALSE(lines.empty()) << "scenes " << fewest + i << ", page " << page;
      EXPECT_FALSE(starts_with_any(lines.back(), titles) || is_header(lines.back()))
          << "scenes " << fewest + i << ", page " << page << " ends with: " << lines.back();
      if (page == 1) continue;
      const auto row = std::ranges::find_if_not(lines, is_header);
      ASSERT_NE(row, lines.end());
      EXPECT_FALSE(is_total(*row))
          << "scenes " << fewest + i << ", page " << page << " starts with the total";
      const auto at = std::pair{i, static_cast<int>(page)};
      if (row->starts_with("Cast") && !title.found) title.found = at;
      if (row->starts_with("Advance schedule") && !advance.found) advance.found = at;
      if (row->starts_with("Crew calls") && runs[i].pages >= 3 && !crew.found) crew.found = at;
      if (row + 1 != lines.end() && is_total(*(row + 1)) && !total.found) total.found = at;
    }
  }
  for (const Witness& w : {title, advance, crew, total}) {
    ASSERT_TRUE(w.found) << w.picture << ": no run moved it to a new page";
    testing::check_pdf(pdfs[w.found->first], std::string(w.picture), w.found->second);
  }
}

TEST(CallSheetRender, ANoteTallerThanAPagePrintsEveryLine) {
  CallSheet s = sheet(0, 0);
  std::string note;
  for (int line = 1; line <= 150; ++line)
    note += fmt::format("{}Note line {}", line > 1 ? "\n" : "", line);
  s.department_notes = {{.label = "Art", .value = note}, {.label = "Sound", .value = "Wind kits."}};
  const auto pdf =
      render_call_sheet_with_options("call_sheet.typ", s, CallSheetLayout::Standard, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "call-sheet-note-of-150-lines", 2);
  EXPECT_GE(checked.pages, 3);
  for (int line = 1; line <= 150; ++line) {
    EXPECT_TRUE(std::regex_search(checked.text, std::regex(fmt::format(R"(Note line {}\b)", line))))
        << "line " << line << " was cut off";
  }
  EXPECT_NE(checked.text.find("Wind kits."), std::string::npos);
}

// A paragraph takes its direction from its first strong letter: a note
// wholly in Hebrew or Arabic wraps with its lines starting at the right of
// its column and its full stop at the left of its last line; one in Latin
// letters, or one that opens with a Latin word, at the left.
TEST(CallSheetRender, ANoteTakesTheDirectionOfItsFirstStrongLetter) {
  struct Case {
    std::string text;
    bool right_to_left;
  };
  const std::string hebrew =
      "המזח רטוב מהגשם של הלילה, ולכן כל אנשי הצוות נועלים מגפיים לפני שהם יורדים אל הסירות, "
      "והציוד נשאר בארגזים הסגורים עד שהבמאי קורא לצילום הראשון של הבוקר.";
  const std::string arabic =
      "الرصيف مبلل من مطر الليلة الماضية، لذلك يلبس كل أفراد الطاقم الأحذية الطويلة قبل النزول "
      "إلى القوارب، وتبقى المعدات في الصناديق المغلقة حتى يطلب المخرج اللقطة الأولى في الصباح.";
  const std::string latin =
      "The pier is wet from last night's rain, so every member of the crew wears boots before "
      "going down to the boats, and the gear stays in its closed cases until the director calls "
      "the first shot of the morning.";
  const Case cases[] = {
      {hebrew, true},
      {arabic, true},
      {"(" + hebrew.substr(0, hebrew.size() - 1) + ")", true},
      {latin, false},
      {"Boots: " + hebrew, false},
  };
  for (const Case& c : cases) {
    CallSheet s = sheet(0, 0);
    s.instructions = {{.label = "Safety", .value = c.text}};
    const auto pdf =
        render_call_sheet_with_options("call_sheet.typ", s, CallSheetLayout::Standard, {});
    ASSERT_TRUE(pdf) << to_string(pdf.error());
    testing::check_pdf(*pdf, "call-sheet-direction-" + std::to_string(&c - cases));
    // The note's words, right of its label (centred down the row), by line
    // from the top; the footer is further down.
    const std::vector<testing::Word> words = testing::page_words(*pdf, 1);
    const auto label = std::ranges::find(words, "Safety", &testing::Word::text);
    ASSERT_NE(label, words.end()) << c.text;
    std::vector<testing::Word> note;
    std::ranges::copy_if(words, std::back_inserter(note), [&](const testing::Word& word) {
      return std::abs(word.top - label->top) < 30 && word.left > label->right + 20;
    });
    std::ranges::sort(note, {}, &testing::Word::top);
    std::vector<std::vector<testing::Word>> lines;
    for (const testing::Word& word : note) {
      if (lines.empty() || word.top > lines.back().front().top + 6) lines.emplace_back();
      lines.back().push_back(word);
    }
    ASSERT_GE(lines.size(), 2U) << c.text;
    const auto left_of = [](const std::vector<testing::Word>& line) {
      return std::ranges::min(line, {}, &testing::Word::left);
    };
    const auto right_of = [](const std::vector<testing::Word>& line) {
      return std::ranges::max(line, {}, &testing::Word::right);
    };
    const auto& first = lines.front();
    const auto& last = lines.back();
    // The side the lines start at is flush; the other is ragged.
    if (c.right_to_left) {
      EXPECT_NEAR(right_of(first).right, right_of(last).right, 1.0) << c.text;
      EXPECT_GT(left_of(last).left, left_of(first).left + 20) << c.text;
      EXPECT_NE(left_of(last).text.find_first_of(".()"), std::string::npos)
          << c.text << ": the last line ends at \"" << left_of(last).text << "\"";
    } else {
      EXPECT_NEAR(left_of(first).left, left_of(last).left, 1.0) << c.text;
      EXPECT_LT(right_of(last).right, right_of(first).right - 20) << c.text;
    }
  }
}

}  // namespace
}  // namespace kelvo::pdf::reports
