/*
 * Checks the text helpers that cells and page setup are built from: formulas with their cached
 * results, dates, clock times, the footer and column letters. Expected values are exact strings,
 * because a range off by one row or a cached number in another notation would still look plausible
 * on a sheet. The tests share no state and write no workbook.
 */
#include "export/xlsx/cells.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::exports::xlsx {
namespace {

// Dereferences the result unchecked, so the three numbers must form a real calendar date.
Date day(int year, unsigned month, unsigned d) { return *Date::from_calendar(year, month, d); }

TEST(FormulaBuilders, GiveTheirTextAndCachedResult) {
  struct Case {
    Formula formula;
    std::string text;
    std::string cached;
  };
  const Case cases[] = {
      {sum("D", 2, 1, 0.0), "SUM(0)", "0"},  // an empty range never names rows
      {sum("I", 2, 2, 15.0), "SUM(I2:I2)", "15"},
      {sum("I", 2, 9, std::size_t{7}), "SUM(I2:I9)", "7"},
      {count(1, 0), "SUM(0)", "0"},
      {count(5, 3), "COUNTA(C2:C5)", "3"},
      {formula("A1", 2.0), "A1", "2"},  // no trailing ".0"
      {formula("A1", 0.125), "A1", "0.125"},
      {formula("A1", 0.1 + 0.2), "A1", "0.30000000000000004"},  // reads back the same
      {formula("A1", std::int32_t{-5}), "A1", "-5"},
      {formula("A1", std::string("1250.5")), "A1", "1250.5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.formula.text, c.text);
    EXPECT_EQ(cached_text(c.formula), c.cached) << c.text;
  }
}

TEST(DateTexts, NameWeekdayMonthAndDayWithoutZero) {
  EXPECT_EQ(short_date(day(2025, 1, 5)), "Sun Jan 5");
  EXPECT_EQ(short_date(day(2024, 12, 25)), "Wed Dec 25");
  EXPECT_EQ(short_date(day(2025, 3, 14)), "Fri Mar 14");
  const std::vector<Date> two{day(2025, 3, 3), day(2025, 3, 10)};
  EXPECT_EQ(work_dates(two), "2025-03-03, 2025-03-10");
  EXPECT_EQ(work_dates({}), "");
}

TEST(ClockText, UsesTheTwelveHourDial) {
  // Hours 0 and 12 both read 12, and 13 wraps to 1; the minutes keep two digits, the hour has no
  // leading zero.
  EXPECT_EQ(clock(*Time::from_hms_nano(0, 15, 0, 0)), "12:15 AM");
  EXPECT_EQ(clock(*Time::from_hms_nano(12, 0, 0, 0)), "12:00 PM");
  EXPECT_EQ(clock(*Time::from_hms_nano(7, 5, 0, 0)), "7:05 AM");
  EXPECT_EQ(clock(*Time::from_hms_nano(13, 30, 0, 0)), "1:30 PM");
}

TEST(FooterText, DoublesAmpersandsOfTheLabel) {
  EXPECT_EQ(footer_text("Kelvo"), "&LKelvo&RPage &P of &N");
  EXPECT_EQ(footer_text("Stone & Day"), "&LStone && Day&RPage &P of &N");
}

TEST(ColumnName, CountsInLetters) {
  EXPECT_EQ(column_name(0), "A");
  EXPECT_EQ(column_name(25), "Z");
  EXPECT_EQ(column_name(26), "AA");
  // No letter stands for zero, so Z is followed by AA. Index 16383 is column 16384 = 24*676 + 6*26
  // + 4, the letters X, F and D.
  EXPECT_EQ(column_name(16'383), "XFD");
}

}  // namespace
}  // namespace kelvo::exports::xlsx
