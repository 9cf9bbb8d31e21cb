#include "core/time/date_time.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace kelvo {
namespace {

constexpr std::int32_t min_year = -9999;
constexpr std::int32_t max_year = 9999;
constexpr std::int32_t max_offset_hours = 25;
constexpr std::int64_t seconds_per_day = 86'400;
constexpr std::uint32_t nanoseconds_per_second = 1'000'000'000;

// The first component of `checks` whose value lies outside its range.
struct Check {
  TimeComponent component = TimeComponent::Year;
  std::int64_t value = 0;
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  bool conditional = false;
};

[[nodiscard]] std::optional<ComponentRange> first_out_of_range(
    std::initializer_list<Check> checks) {
  for (const Check& check : checks) {
    if (check.value < check.minimum || check.value > check.maximum) {
      return ComponentRange{.component = check.component,
                            .minimum = check.minimum,
                            .maximum = check.maximum,
                            .value = check.value,
                            .conditional = check.conditional};
    }
  }
  return std::nullopt;
}

[[nodiscard]] std::int64_t days_in_year(std::int32_t year) {
  return std::chrono::year{year}.is_leap() ? 366 : 365;
}

// Keeps the size of `part`, gives it the sign of `sign`.
[[nodiscard]] std::int32_t with_sign_of(std::int32_t sign, std::int32_t part) {
  return sign < 0 ? -std::abs(part) : std::abs(part);
}

// The text forms are written digit by digit: receipts and rosters write
// thousands of them, and a format string per field dominated their cost.
void append_padded(std::string& out, std::uint32_t value, int width) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.append(static_cast<std::size_t>(std::max(0, width - count)), '0');
  while (count > 0) out.push_back(digits[--count]);
}

void append_date(std::string& out, Date value) {
  const std::int32_t year = value.year();
  if (year < 0) out.push_back('-');
  append_padded(out, static_cast<std::uint32_t>(std::abs(year)), 4);
  out.push_back('-');
  append_padded(out, value.month(), 2);
  out.push_back('-');
  append_padded(out, value.day(), 2);
}

// The fraction keeps its leading zeros and at least one digit.
void append_time(std::string& out, Time value) {
  append_padded(out, value.hour(), 2);
  out.push_back(':');
  append_padded(out, value.minute(), 2);
  out.push_back(':');
  append_padded(out, value.second(), 2);
  out.push_back('.');
  const std::size_t fraction = out.size();
  append_padded(out, value.nanosecond(), 9);
  while (out.size() > fraction + 1 && out.back() == '0') out.pop_back();
}

void append_offset(std::string& out, UtcOffset offset) {
  const bool west = offset.hours() < 0 || offset.minutes() < 0 || offset.seconds() < 0;
  out.push_back(west ? '-' : '+');
  append_padded(out, static_cast<std::uint32_t>(std::abs(offset.hours())), 2);
  out.push_back(':');
  append_padded(out, static_cast<std::uint32_t>(std::abs(offset.minutes())), 2);
  out.push_back(':');
  append_padded(out, static_cast<std::uint32_t>(std::abs(offset.seconds())), 2);
}

}  // namespace

std::string_view to_string(TimeComponent component) {
  switch (component) {
    case TimeComponent::Year:
      return "year";
    case TimeComponent::Ordinal:
      return "ordinal";
    case TimeComponent::Month:
      return "month";
    case TimeComponent::Day:
      return "day";
    case TimeComponent::Hour:
      return "hour";
    case TimeComponent::Minute:
      return "minute";
    case TimeComponent::Second:
      return "second";
    case TimeComponent::Subsecond:
      return "subsecond";
    case TimeComponent::Nanosecond:
      return "nanosecond";
    case TimeComponent::OffsetHour:
      return "offset hour";
    case TimeComponent::OffsetMinute:
      return "offset minute";
    case TimeComponent::OffsetSecond:
      return "offset second";
  }
  return "component";
}

std::string to_string(const ComponentRange& error) {
  return fmt::format("{} must be in the range {}..={}{}", to_string(error.component), error.minimum,
                     error.maximum, error.conditional ? ", given values of other parameters" : "");
}

std::string to_string(const TimeParseError& error) {
  switch (error.kind) {
    case TimeParseError::Kind::Component:
      return fmt::format("the '{}' component could not be parsed", to_string(error.component));
    case TimeParseError::Kind::Literal:
      return "a character literal was not valid";
    case TimeParseError::Kind::Trailing:
      return "unexpected trailing characters; the end of input was expected";
    case TimeParseError::Kind::Range:
      return to_string(error.range);
  }
  return "the text could not be parsed";
}

std::expected<Date, ComponentRange> Date::from_calendar(std::int32_t year, std::uint32_t month,
                                                        std::uint32_t day) {
  if (auto bad = first_out_of_range({{TimeComponent::Year, year, min_year, max_year},
                                     {TimeComponent::Month, month, 1, 12},
                                     {TimeComponent::Day, day, 1, 31}})) {
    return std::unexpected(*bad);
  }
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{month},
                                        std::chrono::day{day}};
  const std::chrono::year_month_day_last last{ymd.year(), std::chrono::month_day_last{ymd.month()}};
  const auto month_length = static_cast<std::int64_t>(static_cast<unsigned>(last.day()));
  if (auto bad = first_out_of_range({{TimeComponent::Day, day, 1, month_length, true}})) {
    return std::unexpected(*bad);
  }
  return Date(ymd);
}

std::expected<Date, ComponentRange> Date::from_ordinal(std::int32_t year,
                                                       std::uint32_t day_of_year) {
  if (auto bad = first_out_of_range(
          {{TimeComponent::Year, year, min_year, max_year},
           {TimeComponent::Ordinal, day_of_year, 1, 366},
           {TimeComponent::Ordinal, day_of_year, 1, days_in_year(year), true}})) {
    return std::unexpected(*bad);
  }
  const std::chrono::sys_days first_day = std::chrono::year{year} / 1 / 1;
  return Date(std::chrono::year_month_day{first_day + std::chrono::days{day_of_year - 1}});
}

std::expected<Time, ComponentRange> Time::from_hms_nano(std::uint32_t hour, std::uint32_t minute,
                                                        std::uint32_t second,
                                                        std::uint32_t nanosecond) {
  if (auto bad = first_out_of_range(
          {{TimeComponent::Hour, hour, 0, 23},
           {TimeComponent::Minute, minute, 0, 59},
           {TimeComponent::Second, second, 0, 59},
           {TimeComponent::Nanosecond, nanosecond, 0, nanoseconds_per_second - 1}})) {
    return std::unexpected(*bad);
  }
  Time time;
  time.hour_ = static_cast<std::uint8_t>(hour);
  time.minute_ = static_cast<std::uint8_t>(minute);
  time.second_ = static_cast<std::uint8_t>(second);
  time.nanosecond_ = nanosecond;
  return time;
}

std::expected<UtcOffset, ComponentRange> UtcOffset::from_hms(std::int32_t hours,
                                                             std::int32_t minutes,
                                                             std::int32_t seconds) {
  if (auto bad = first_out_of_range(
          {{TimeComponent::OffsetHour, hours, -max_offset_hours, max_offset_hours},
           {TimeComponent::OffsetMinute, minutes, -59, 59},
           {TimeComponent::OffsetSecond, seconds, -59, 59}})) {
    return std::unexpected(*bad);
  }
  if (hours != 0) {
    minutes = with_sign_of(hours, minutes);
    seconds = with_sign_of(hours, seconds);
  } else if (minutes != 0) {
    seconds = with_sign_of(minutes, seconds);
  }
  UtcOffset offset;
  offset.hours_ = static_cast<std::int8_t>(hours);
  offset.minutes_ = static_cast<std::int8_t>(minutes);
  offset.seconds_ = static_cast<std::int8_t>(seconds);
  return offset;
}

std::int32_t UtcOffset::whole_seconds() const { return hours_ * 3600 + minutes_ * 60 + seconds_; }

UtcInstant instant(const OffsetDateTime& value) {
  const std::chrono::sys_days day = std::chrono::year{value.date.year()} /
                                    static_cast<int>(value.date.month()) /
                                    static_cast<int>(value.date.day());
  const std::int64_t seconds = day.time_since_epoch().count() * seconds_per_day +
                               value.time.hour() * 3600 + value.time.minute() * 60 +
                               value.time.second() - value.offset.whole_seconds();
  return UtcInstant{.seconds = std::chrono::sys_seconds{std::chrono::seconds{seconds}},
                    .nanosecond = value.time.nanosecond()};
}

bool operator==(const OffsetDateTime& a, const OffsetDateTime& b) {
  return instant(a) == instant(b);
}

std::strong_ordering operator<=>(const OffsetDateTime& a, const OffsetDateTime& b) {
  return instant(a) <=> instant(b);
}

std::string text_form(Date value) {
  std::string out;
  append_date(out, value);
  return out;
}

std::string text_form(Time value) {
  std::string out;
  append_time(out, value);
  return out;
}

std::string text_form(const PrimitiveDateTime& value) {
  std::string out;
  out.reserve(29);
  append_date(out, value.date);
  out.push_back(' ');
  append_time(out, value.time);
  return out;
}

std::string text_form(const OffsetDateTime& value) {
  std::string out;
  out.reserve(39);
  append_date(out, value.date);
  out.push_back(' ');
  append_time(out, value.time);
  out.push_back(' ');
  append_offset(out, value.offset);
  return out;
}

}  // namespace kelvo
