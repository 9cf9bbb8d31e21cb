/*
 * Builds the formulas, cell texts and page settings that the sheet writers share. The formula
 * builders only pair a text with the result the caller has already computed; nothing here
 * evaluates a formula, so the two must be kept in agreement by the caller. The functions that
 * write into a sheet stop at the first error and return it, leaving in place what they had already
 * set.
 */
#include "export/xlsx/cells.hpp"

#include "core/reports/daylight.hpp"
#include "core/text/decimal.hpp"

#include <fmt/format.h>

#include <array>
#include <chrono>

namespace kelvo::exports::xlsx {
namespace {

constexpr std::uint8_t us_letter = 1;
constexpr double page_margin = 0.5;
constexpr double header_footer_margin = 0.25;
constexpr std::string_view footer_label = "Kelvo";
constexpr double minutes_per_day = 1440.0;

constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// In the order of std::chrono::weekday's C encoding, Sunday first.
constexpr std::array<std::string_view, 7> weekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// An empty range must not be written as it stands: spreadsheets read B2:B1 as B1:B2, which would
// take in the header row.
Formula range_sum(std::string_view column, std::uint32_t first, std::uint32_t last, double value) {
  if (last < first) return formula("SUM(0)", value);
  return formula(fmt::format("SUM({0}{1}:{0}{2})", column, first, last), value);
}

}  // namespace

Formula formula(std::string text, std::string value) {
  return {.text = std::move(text), .cached = std::move(value)};
}

Formula formula(std::string text, double value) {
  return {.text = std::move(text), .cached = value};
}

Formula formula(std::string text, std::size_t value) {
  return formula(std::move(text), static_cast<double>(value));
}

// An int converts equally well to double and to std::size_t, so without this exact match such a
// call would be ambiguous.
Formula formula(std::string text, std::int32_t value) {
  return formula(std::move(text), static_cast<double>(value));
}

// The builders above store either a string or a double; std::get would throw on another
// alternative.
std::string cached_text(const Formula& formula) {
  if (const auto* text = std::get_if<std::string>(&formula.cached)) return *text;
  return text::shortest_decimal(std::get<double>(formula.cached));
}

Formula sum(std::string_view column, std::uint32_t first, std::uint32_t last, double value) {
  return range_sum(column, first, last, value);
}

Formula sum(std::string_view column, std::uint32_t first, std::uint32_t last, std::size_t value) {
  return range_sum(column, first, last, static_cast<double>(value));
}

Formula count(std::uint32_t last, std::size_t value) {
  if (last < 2) return formula("SUM(0)", value);
  return formula(fmt::format("COUNTA(C2:C{})", last), value);
}

// Letters form a base-26 number without a zero digit, hence the subtraction of 1 before each
// remainder and division. For index 26, rest is 27: 26 % 26 gives A and leaves 1, which gives a
// second A, so AA. Index 25 gives Z and leaves 0.
std::string column_name(std::uint32_t column) {
  std::string name;
  std::uint32_t rest = column + 1;
  while (rest > 0) {
    const std::uint32_t digit = (rest - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + digit));
    rest = (rest - 1) / 26;
  }
  return name;
}

Status headers(Sheet& sheet, std::span<const Column> columns) {
  const Format format = header();
  for (std::uint32_t i = 0; i < columns.size(); ++i) {
    if (auto done = sheet.column_width(i, columns[i].width); !done) return done;
    if (auto done = sheet.string(0, i, columns[i].title, format); !done) return done;
  }
  return {};
}

// The label occupies column 0, so `column` has to be a later one or both writes would aim at the
// same cell.
Status write_total(Sheet& sheet, std::uint32_t row, std::uint32_t column, const Formula& value,
                   const Format& format) {
  if (auto done = sheet.row_format(row, format); !done) return done;
  if (auto done = sheet.string(row, 0, "Total", format); !done) return done;
  return sheet.formula(row, column, value, format);
}

std::string footer_text(std::string_view label) {
  std::string footer = "&L";
  for (const char c : label) {
    footer += c;
    // In a footer "&" starts a control code, and a doubled one prints as a single character: "A&B"
    // is written as "A&&B".
    if (c == '&') footer += '&';
  }
  footer += "&RPage &P of &N";
  return footer;
}

Status setup_unfiltered(Sheet& sheet, const PageSetup& page) {
  sheet.orientation(page.landscape);
  sheet.paper(us_letter);
  sheet.margins(page_margin, page_margin, page_margin, page_margin, header_footer_margin,
                header_footer_margin);
  sheet.fit_to_width();
  if (auto done = sheet.footer(footer_text(footer_label)); !done) return done;
  if (auto done = sheet.repeat_rows(0, page.header_row); !done) return done;
  // max_row is the last valid index while column_count is a count, hence the different
  // comparisons. Zero columns are rejected here because columns - 1 would wrap around below and in
  // setup.
  if (page.last_row > max_row || page.columns == 0 || page.columns > column_count) {
    return std::unexpected(limit_error());
  }
  // An area covering the whole sheet is the same as having none, so it is not set.
  if (page.last_row != max_row || page.columns != column_count) {
    if (auto done = sheet.print_area(page.last_row, page.columns - 1); !done) return done;
  }
  // The row below the header must exist, as the panes freeze there.
  if (page.header_row >= max_row) return std::unexpected(limit_error());
  return sheet.freeze_panes(page.header_row + 1, page.frozen_columns);
}

// last_data_row is separate from page.last_row, so a total row can be printed yet stay outside the
// filter.
Status setup(Sheet& sheet, const PageSetup& page, std::uint32_t last_data_row) {
  if (auto done = setup_unfiltered(sheet, page); !done) return done;
  return sheet.autofilter(page.header_row, last_data_row, page.columns - 1);
}

std::string work_dates(std::span<const Date> dates) {
  std::string text;
  for (const Date& date : dates) {
    if (!text.empty()) text += ", ";
    text += text_form(date);
  }
  return text;
}

std::string short_date(Date date) {
  const std::chrono::year_month_day ymd{std::chrono::year{date.year()},
                                        std::chrono::month{date.month()},
                                        std::chrono::day{date.day()}};
  const std::chrono::weekday weekday{std::chrono::sys_days{ymd}};
  // c_encoding counts from 0 for Sunday and the month table from 0 for January: 2025-03-14 takes
  // entries 5 and 2, giving "Fri Mar 14". A month outside 1 to 12 makes at() throw.
  return fmt::format("{} {} {}", weekdays.at(weekday.c_encoding()), months.at(date.month() - 1),
                     date.day());
}

std::string clock(Time time) { return reports::twelve_hour_time(time); }

double currency(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// The divisor is a double, so 90 minutes give 0.0625; an integer division would give 0 for less
// than a day.
double day_fraction(std::uint32_t minutes) { return minutes / minutes_per_day; }

}  // namespace kelvo::exports::xlsx
