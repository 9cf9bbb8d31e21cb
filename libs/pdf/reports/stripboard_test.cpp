/*
 * Builds small boards in code, renders them to PDF and searches the text read back from the pages;
 * two plain tables cover the page count and colour helpers. `scene`, `day` and `strips` make the
 * input, `check_pdf` reads the result page by page, and `page_of` turns a piece of text into a
 * page number so that page breaks can be asserted. Refusals are compared as exact errors, with no
 * document to read. The long board at the end is printed under small limits, so that it has to be
 * compiled in parts.
 */
#include "pdf/reports/stripboard.hpp"

#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace kelvo::pdf::reports {
namespace {

using testing::check_pdf;

// A page is eight eighths, so 13 prints as "1 5/8", and a part that is zero is dropped unless the
// whole count is zero. The largest accepted count is 4294967295, which is 536870911 * 8 + 7; one
// more no longer fits 32 bits and is an error.
TEST(DisplayPages, WritesWholePagesThenEighthsAndRefusesPastThirtyTwoBits) {
  struct Case {
    std::uint64_t eighths;
    std::string_view text;
  };
  constexpr Case cases[] = {
      {0, "0"},
      {3, "3/8"},
      {8, "1"},
      {13, "1 5/8"},
      {16, "2"},
      {17, "2 1/8"},
      {4294967295u, "536870911 7/8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_pages(c.eighths), std::string(c.text)) << "eighths = " << c.eighths;
  }
  EXPECT_EQ(display_pages(4294967296u).error(),
            data_error("total page count exceeds the supported range"));
}

// The malformed values here come out as #ECE9E1 rather than as an error, so a badly stored colour
// still leaves something to print.
TEST(SanitizeHexColor, KeepsOnlyHashAndSixHexDigits) {
  struct Case {
    std::string_view stored;
    std::string_view printed;
  };
  constexpr Case cases[] = {
      {"#abcdef", "#abcdef"},                          // case kept
      {"#8DB3E2", "#8DB3E2"},  {"ECE9E1", "#ECE9E1"},  // no hash
      {"#ECE9E", "#ECE9E1"},                           // too short
      {"#ECE9E10", "#ECE9E1"},                         // too long
      {"#GGGGGG", "#ECE9E1"},  {"", "#ECE9E1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sanitize_hex_color(c.stored), c.printed) << "stored = " << c.stored;
}

// The set name is the same for each strip on purpose: the tests take "HARBOUR WALL" on a page as
// the sign that the page carries strips.
SceneRow scene(std::string number, std::uint32_t eighths, std::string synopsis) {
  return {.scene = std::move(number),
          .int_ext = InteriorExterior::Exterior,
          .set = "HARBOUR WALL",
          .synopsis = std::move(synopsis),
          .time = TimeOfDay::Night,
          .pages = eighths,
          .cast = "1, 2",
          .location = "Pier 4",
          .estimate = "45m"};
}

// The weekday is fixed and the number goes straight into both dates, so these are labels to search
// for, not real calendar days.
ShootDay day(std::uint32_t number, std::vector<ScheduleRow> rows) {
  return {.day = number,
          .date = fmt::format("Monday, March {}, 2025", number),
          .short_date = fmt::format("Mar {}", number),
          .call = "7:00 AM",
          .wrap = "7:00 PM",
          .estimate = "90m",
          .rows = std::move(rows)};
}

// The cast row has no codes while the board has one day, and that mismatch alone must give the
// error.
TEST(StripboardRender, RowsWithoutOneCodePerDayAreRefusedBeforeCompiling) {
  const Stripboard board{.production = "Tide",
                         .total_days = 1,
                         .days = {day(1, {})},
                         .revision = {.label = {}, .color = "#ECE9E1"},
                         .dood = {{.id = "1",
                                   .character = "MAYA",
                                   .actor = {},
                                   .codes = {},
                                   .work = 0,
                                   .hold = 0,
                                   .total = 0}}};
  EXPECT_EQ(render_stripboard_with_options("stripboard.typ", board, {}).error(),
            data_error("each DOOD row must have one code per shoot day"));
}

TEST(StripboardRender, PrintsTitleTotalsRowsAndBannersAndRepeatsTheHeaderOnEveryPage) {
  std::vector<ScheduleRow> long_day;
  // These 45 strips of 3 eighths make 135 eighths; with the 3 + 5 of day 1 that is 143, the "17
  // 7/8 pages" expected below. They are numbered 100A to 144A.
  for (int i = 0; i < 45; ++i)
    long_day.emplace_back(scene(fmt::format("{}A", 100 + i), 3, "Maya walks the wall at low tide"));
  // Placed after the first strip, so the banner has to print between strips. It adds nothing to
  // the page total.
  long_day.insert(long_day.begin() + 1,
                  BannerRow{.label = "Company move to the pier", .duration = "30m"});
  Stripboard board{.production = "Tide",
                   .total_days = 2,
                   .days = {day(1, {ScheduleRow(scene("12", 3, "Opening")),
                                    ScheduleRow(scene("13", 5, "Arrival"))}),
                            day(2, std::move(long_day))},
                   .revision = {.label = "Blue", .color = "#8DB3E2"},
                   .dood = {{.id = "1",
                             .character = "MAYA",
                             .actor = "Ines Park",
                             .codes = {"SW", "WF"},
                             .work = 2,
                             .hold = 0,
                             .total = 2}}};
  const auto pdf = render_stripboard_with_options("stripboard.typ", board, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "stripboard");

  EXPECT_GE(checked.pages, 3);  // the long day does not fit on one page
  EXPECT_NE(checked.text.find("Stripboard and day out of days"), std::string::npos);
  EXPECT_NE(checked.text.find("Days 1 to 2 · 17 7/8 pages · 2 shoot days"), std::string::npos)
      << checked.page_text[0];
  EXPECT_NE(checked.text.find("Day 1 · Monday, March 1, 2025 · Call 7:00 AM · Wrap 7:00 PM"),
            std::string::npos);
  EXPECT_NE(checked.text.find("Company move to the pier"), std::string::npos);
  EXPECT_NE(checked.text.find("144A"), std::string::npos);  // the last strip
  EXPECT_NE(checked.text.find("Ines Park"), std::string::npos);
  // Every page that carries strips starts with the column header.
  for (int page = 0; page + 1 < checked.pages; ++page) {
    const std::string& text = checked.page_text[page];
    // Pages without strips need no column header. The loop also stops before the last page, which
    // is therefore not checked for one.
    if (text.find("HARBOUR WALL") == std::string::npos) continue;
    EXPECT_NE(text.find("Synopsis"), std::string::npos) << "page " << page + 1 << ":\n" << text;
    EXPECT_LT(text.find("Synopsis"), text.find("HARBOUR WALL")) << "page " << page + 1;
  }
  EXPECT_NE(checked.page_text.back().find("Page " + std::to_string(checked.pages) + " of " +
                                          std::to_string(checked.pages)),
            std::string::npos);
}

// The page (from 0) whose text holds `needle`, or -1.
int page_of(const testing::CheckedPdf& checked, std::string_view needle) {
  // The first match wins and it is a plain substring search: "B1" is also found in "B10", so
  // callers pass text that no earlier row contains.
  for (std::size_t page = 0; page < checked.page_text.size(); ++page) {
    if (checked.page_text[page].find(needle) != std::string::npos) return static_cast<int>(page);
  }
  return -1;
}

// Numbers run from 0, so the last strip is `count - 1`. Each is one eighth of a page, which makes
// eight strips a full page in the totals.
std::vector<ScheduleRow> strips(std::string_view prefix, int count) {
  std::vector<ScheduleRow> rows;
  for (int i = 0; i < count; ++i)
    rows.emplace_back(scene(fmt::format("{}{}", prefix, i), 1, "Maya on the wall"));
  return rows;
}

TEST(StripboardRender, ADayOfNineteenStripsStaysWholeAndOneOfTwentyMaySplit) {
  struct Case {
    int strips;
    bool whole;
  };
  // Both sides of the limit are tested: 19 strips must share the page of their banner, and 20 must
  // not.
  constexpr Case cases[] = {{19, true}, {20, false}};
  for (const Case& c : cases) {
    // Day 1 takes up space ahead of day 2, so keeping day 2 whole can mean moving it to the next
    // page.
    const Stripboard board{.production = "Tide",
                           .total_days = 2,
                           .days = {day(1, strips("A", 15)), day(2, strips("B", c.strips))},
                           .revision = {.label = {}, .color = "#ECE9E1"},
                           .dood = {}};
    const auto pdf = render_stripboard_with_options("stripboard.typ", board, {});
    ASSERT_TRUE(pdf) << to_string(pdf.error());
    const auto checked = check_pdf(*pdf, fmt::format("stripboard-day-of-{}", c.strips));
    const int banner = page_of(checked, "Day 2 · Monday, March 2, 2025");
    const int last = page_of(checked, fmt::format("B{}", c.strips - 1));
    // `page_of` gives -1 for missing text, so without this a banner and a strip that were both
    // missing would compare as equal pages.
    ASSERT_GE(banner, 0) << c.strips;
    EXPECT_EQ(banner == last, c.whole) << c.strips << " strips: banner on page " << banner + 1
                                       << ", last strip on page " << last + 1;
  }
}

// A short day is kept whole on one page, but a strip taller than a page
// cannot be: it breaks across pages and prints every line.
TEST(StripboardRender, AStripTallerThanAPagePrintsEveryLine) {
  std::string synopsis;
  for (int line = 1; line <= 150; ++line)
    synopsis += fmt::format("{}Synopsis line {}", line > 1 ? "\n" : "", line);
  const Stripboard board{
      .production = "Tide",
      .total_days = 1,
      .days = {day(1, {ScheduleRow(scene("1", 8, "Opening")), ScheduleRow(scene("2", 8, synopsis)),
                       ScheduleRow(scene("3", 8, "Closing"))})},
      .revision = {.label = {}, .color = "#ECE9E1"},
      .dood = {}};
  const auto pdf = render_stripboard_with_options("stripboard.typ", board, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "stripboard-strip-of-150-lines", 2);
  EXPECT_GE(checked.pages, 3);
  for (int line = 1; line <= 150; ++line) {
    EXPECT_TRUE(
        std::regex_search(checked.text, std::regex(fmt::format(R"(Synopsis line {}\b)", line))))
        << "line " << line << " was cut off";
  }
  EXPECT_NE(checked.text.find("Closing"), std::string::npos);
}

TEST(StripboardRender, ThirteenDaysGiveASecondDoodBlockOnAPageOfItsOwn) {
  Stripboard board{.production = "Tide",
                   .total_days = 13,
                   .days = {},
                   .revision = {.label = {}, .color = "#ECE9E1"},
                   .dood = {}};
  for (std::uint32_t d = 1; d <= 13; ++d) board.days.push_back(day(d, {}));
  // There are 13 codes for 13 days, blank between the first and the last, so the row passes the
  // one code per day check. With twelve days to a block, only day 13 and its "WF" fall in the
  // second.
  DoodRow maya{.id = "1",
               .character = "MAYA",
               .actor = {},
               .codes = std::vector<std::string>(13),
               .work = 2,
               .hold = 11,
               .total = 13};
  maya.codes.front() = "SW";
  maya.codes.back() = "WF";
  board.dood = {maya};
  const auto pdf = render_stripboard_with_options("stripboard.typ", board, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "stripboard-thirteen-days");
  ASSERT_EQ(checked.pages, 2);  // all the day banners fit on the first
  EXPECT_NE(checked.page_text[0].find("MAYA"), std::string::npos);
  EXPECT_NE(checked.page_text[0].find("Mar 12"), std::string::npos)
      << checked.page_text[0];  // never wrapped
  EXPECT_NE(checked.page_text[1].find("Day out of days"), std::string::npos);
  EXPECT_NE(checked.page_text[1].find("MAYA"), std::string::npos);
  // The long date is printed by the day banners, while the grid uses the short form such as "Mar
  // 12", so finding none here shows that the page holds the grid alone.
  EXPECT_EQ(checked.page_text[1].find("Monday, March"), std::string::npos) << checked.page_text[1];
}

TEST(StripboardRender, WithoutShootDaysPrintsTheEmptyHeaderOnly) {
  const Stripboard board{.production = "Tide",
                         .total_days = 0,
                         .days = {},
                         .revision = {.label = {}, .color = "#ECE9E1"},
                         .dood = {}};
  const auto pdf = render_stripboard_with_options("stripboard.typ", board, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "stripboard-empty");
  EXPECT_EQ(checked.pages, 1);
  EXPECT_NE(checked.text.find("No shoot days · 0 pages · 0 shoot days"), std::string::npos)
      << checked.text;
  // The capital D matters: the document title has "day out of days" in lower case, so this search
  // matches the grid's own heading and not the title.
  EXPECT_EQ(checked.text.find("Day out of days"), std::string::npos);
  EXPECT_EQ(checked.text.find("Synopsis"), std::string::npos);
}

}  // namespace

// Thirty days of eight strips and a grid of three blocks, compiled in parts
// of at most 60 table rows: whole days, then whole blocks.
Stripboard long_board() {
  Stripboard board{.production = "Tide",
                   .total_days = 30,
                   .days = {},
                   .revision = {.label = "Blue", .color = "#8DB3E2"},
                   .dood = {}};
  for (std::uint32_t d = 1; d <= 30; ++d)
    board.days.push_back(day(d, strips(fmt::format("D{}S", d), 8)));
  for (int c = 1; c <= 12; ++c) {
    board.dood.push_back({.id = std::to_string(c),
                          .character = fmt::format("CAST {}", c),
                          .actor = {},
                          .codes = std::vector<std::string>(30, "W"),
                          .work = 30,
                          .hold = 0,
                          .total = 30});
  }
  return board;
}

// A day of `long_board` is 8 strips and a banner, 9 rows, so six days (54 rows) fit in one part
// and a seventh (63) does not. The document limit stays well above the board's 309 rows, so
// nothing is refused.
constexpr PartLimits small_parts{.rows_per_part = 60, .rows_per_document = 1'000};

TEST(StripboardParts, ALongBoardReadsAsOneDocumentNumberedThroughout) {
  const Stripboard board = long_board();
  const auto pdf = render_stripboard_with_options("stripboard.typ", board, {}, small_parts);
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = check_pdf(*pdf, "stripboard-parts");

  const std::string total = std::to_string(checked.pages);
  for (int page = 0; page < checked.pages; ++page) {
    const std::string& text = checked.page_text[page];
    const std::string number = fmt::format("Page {} of {}", page + 1, total);
    EXPECT_NE(text.find(number), std::string::npos) << "page " << page + 1 << ":\n" << text;
    // A second number would mean that a part had kept its own numbering. The band's "30 pages"
    // does not count, as the search is case sensitive.
    EXPECT_EQ(text.find("Page", text.find(number) + 1), std::string::npos)
        << "one number on page " << page + 1 << ":\n"
        << text;
    // 30 days of 8 strips at one eighth each are 240 eighths, or 30 pages. A part must print these
    // figures, not the totals of its own days.
    EXPECT_NE(text.find("Days 1 to 30 · 30 pages · 30 shoot days"), std::string::npos)
        << "the whole board's band on page " << page + 1 << ":\n"
        << text;
    if (text.find("HARBOUR WALL") != std::string::npos) {
      EXPECT_LT(text.find("Synopsis"), text.find("HARBOUR WALL")) << "page " << page + 1;
    }
  }
  for (std::uint32_t d = 1; d <= 30; ++d) {
    const std::string banner = fmt::format("Day {} · Monday, March {}, 2025", d, d);
    // S7 is the eighth and last strip of a day, so sharing the banner's page means the day was
    // split neither by a page break nor between parts.
    EXPECT_EQ(page_of(checked, banner), page_of(checked, fmt::format("D{}S7", d))) << banner;
  }
  // Strictly less: the grid must start on a later page than the last strip.
  EXPECT_LT(page_of(checked, "D30S7"), page_of(checked, "Day out of days"));
  // The grid's three blocks, each headed by its first day.
  std::size_t blocks = 0;
  // Each block repeats the heading, so counting headings counts blocks: 30 days make 12 + 12 + 6.
  for (std::size_t at = checked.text.find("Day out of days"); at != std::string::npos;
       at = checked.text.find("Day out of days", at + 1))
    ++blocks;
  EXPECT_EQ(blocks, 3U);
  EXPECT_NE(checked.text.find("CAST 12"), std::string::npos);
}

TEST(StripboardParts, ABoardPastTheDocumentLimitIsRefusedWithItsSizeBeforeCompiling) {
  const Stripboard board = long_board();
  const PartLimits tiny{.rows_per_part = 60, .rows_per_document = 200};
  // The strips and banners are 30 * 9 = 270 rows. The other 39 are the grid's, 13 for each of its
  // three blocks of twelve cast members.
  EXPECT_EQ(render_stripboard_with_options("stripboard.typ", board, {}, tiny).error(),
            data_error("the stripboard has 309 table rows, more than the 200 one document can "
                       "print: narrow it to a unit or an episode"));
}

}  // namespace kelvo::pdf::reports
