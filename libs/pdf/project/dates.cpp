/*
 * Writes dates and clock times as English text from fixed name tables, so the result does not
 * depend on the system locale.
 */
#include "pdf/project/dates.hpp"

#include "core/reports/daylight.hpp"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <string_view>

namespace kelvo::pdf {
namespace {

constexpr std::array<std::string_view, 12> months{"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
// Sunday comes first because c_encoding() counts weekdays from Sunday as 0.
constexpr std::array<std::string_view, 7> weekdays{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                   "Thursday", "Friday", "Saturday"};

// Months count from 1 and the table from 0. With at(), a month outside 1 to 12 throws instead of
// reading past the table.
std::string_view month_name(const Date& date) { return months.at(date.month() - 1); }

}  // namespace

std::string short_date(const Date& date) {
  return fmt::format("{} {}", month_name(date).substr(0, 3), date.day());
}

std::string date(const Date& date) {
  const std::chrono::year_month_day ymd{std::chrono::year{date.year()},
                                        std::chrono::month{date.month()},
                                        std::chrono::day{date.day()}};
  // The weekday is worked out from the calendar day: January 5, 2024 encodes as 5, which is
  // "Friday".
  const std::chrono::weekday weekday{std::chrono::sys_days{ymd}};
  return fmt::format("{}, {} {}, {}", weekdays.at(weekday.c_encoding()), month_name(date),
                     date.day(), date.year());
}

std::string clock(const std::optional<Time>& time) {
  // Tests for presence, not value, so midnight prints "12:00 AM" and only a missing time is empty.
  return time ? kelvo::reports::twelve_hour_time(*time) : std::string();
}

}  // namespace kelvo::pdf
