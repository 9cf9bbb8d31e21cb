// Calendar dates, times of day, local date-times and offset date-times: the
// four time values records carry, their one text form and their JSON codecs.
//
//   Date                2025-03-14           (year -9999..9999, proleptic Gregorian)
//   Time                07:30:00.0           (nanosecond precision)
//   PrimitiveDateTime   2025-03-14 07:30:00.0
//   OffsetDateTime      2025-03-14 09:41:07.25 +01:00:00
//
// Values are checked when made, so every value has a text form and writing
// never fails. The fraction of a second is written with its trailing zeros
// removed but at least one digit. Reading takes exactly that text (the year
// may carry a sign, the fraction any number of digits past nine, which are
// cut), or in JSON also an array of the numbers (year and day of the year,
// hour, minute, second, nanosecond, offset hours, minutes, seconds).
// Plain values; every function here is pure and safe from any thread.
#pragma once

#include "core/json/codec.hpp"

#include <chrono>
#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kelvo {

// The parts a value is made of, as errors name them.
enum class TimeComponent : std::uint8_t {
  Year,
  Ordinal,
  Month,
  Day,
  Hour,
  Minute,
  Second,
  Subsecond,
  Nanosecond,
  OffsetHour,
  OffsetMinute,
  OffsetSecond,
};

// "year", "offset hour", ...
[[nodiscard]] std::string_view to_string(TimeComponent component);

// A component outside its range. `conditional`: the range depends on the
// other components (the days of a month, the days of a year).
struct ComponentRange {
  TimeComponent component = TimeComponent::Year;
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  std::int64_t value = 0;
  bool conditional = false;
  friend bool operator==(const ComponentRange&, const ComponentRange&) = default;
};

// "day must be in the range 1..=28, given values of other parameters".
[[nodiscard]] std::string to_string(const ComponentRange& error);

// Why a text form did not read.
struct TimeParseError {
  enum class Kind : std::uint8_t {
    Component,  // a component is malformed or outside its own range
    Literal,    // a separator or sign is not the one expected
    Trailing,   // characters follow the last component
    Range,      // the components read but do not form a value
  };
  Kind kind = Kind::Literal;
  TimeComponent component = TimeComponent::Year;  // Component
  ComponentRange range = {};                      // Range
  friend bool operator==(const TimeParseError&, const TimeParseError&) = default;
};

// "the 'hour' component could not be parsed", "a character literal was not
// valid", "unexpected trailing characters; the end of input was expected", or
// the range sentence.
[[nodiscard]] std::string to_string(const TimeParseError& error);

class Date {
 public:
  Date() = default;  // 1970-01-01

  // Fails naming the first component out of range: year (-9999..9999),
  // month, then day (1..31, then the length of that month).
  [[nodiscard]] static std::expected<Date, ComponentRange> from_calendar(std::int32_t year,
                                                                         std::uint32_t month,
                                                                         std::uint32_t day);
  // `day_of_year` counts from 1 (1..366, then 365 in common years).
  [[nodiscard]] static std::expected<Date, ComponentRange> from_ordinal(std::int32_t year,
                                                                        std::uint32_t day_of_year);

  [[nodiscard]] std::int32_t year() const { return static_cast<int>(ymd_.year()); }
  [[nodiscard]] std::uint32_t month() const { return static_cast<unsigned>(ymd_.month()); }
  [[nodiscard]] std::uint32_t day() const { return static_cast<unsigned>(ymd_.day()); }

  friend bool operator==(const Date&, const Date&) = default;
  // Calendar order.
  friend std::strong_ordering operator<=>(const Date&, const Date&) = default;

 private:
  explicit Date(std::chrono::year_month_day ymd) : ymd_(ymd) {}

  std::chrono::year_month_day ymd_ = std::chrono::year{1970} / 1 / 1;
};

class Time {
 public:
  Time() = default;  // 00:00:00.0

  // Fails naming the first component out of range: hour (0..23), minute,
  // second (0..59, no leap second), nanosecond (0..999999999).
  [[nodiscard]] static std::expected<Time, ComponentRange> from_hms_nano(std::uint32_t hour,
                                                                         std::uint32_t minute,
                                                                         std::uint32_t second,
                                                                         std::uint32_t nanosecond);

  [[nodiscard]] std::uint32_t hour() const { return hour_; }
  [[nodiscard]] std::uint32_t minute() const { return minute_; }
  [[nodiscard]] std::uint32_t second() const { return second_; }
  [[nodiscard]] std::uint32_t nanosecond() const { return nanosecond_; }

  friend bool operator==(const Time&, const Time&) = default;
  // Chronological within the day.
  friend std::strong_ordering operator<=>(const Time&, const Time&) = default;

 private:
  std::uint8_t hour_ = 0;
  std::uint8_t minute_ = 0;
  std::uint8_t second_ = 0;
  std::uint32_t nanosecond_ = 0;
};

// An offset from UTC within 25:59:59 either side; its parts share one sign.
class UtcOffset {
 public:
  UtcOffset() = default;  // UTC

  // Fails when hours lie outside -25..25 or minutes or seconds outside
  // -59..59. The parts then take one sign: minutes that of the hours unless
  // the hours are zero, seconds that of the hours, else of the minutes; a part
  // of the other sign keeps its size.
  [[nodiscard]] static std::expected<UtcOffset, ComponentRange> from_hms(std::int32_t hours,
                                                                         std::int32_t minutes,
                                                                         std::int32_t seconds);

  [[nodiscard]] std::int32_t hours() const { return hours_; }
  [[nodiscard]] std::int32_t minutes() const { return minutes_; }
  [[nodiscard]] std::int32_t seconds() const { return seconds_; }
  // East of UTC positive.
  [[nodiscard]] std::int32_t whole_seconds() const;

  friend bool operator==(const UtcOffset&, const UtcOffset&) = default;

 private:
  std::int8_t hours_ = 0;
  std::int8_t minutes_ = 0;
  std::int8_t seconds_ = 0;
};

// A date and a time of day with no offset and no time zone.
struct PrimitiveDateTime {
  Date date = {};
  Time time = {};
  friend bool operator==(const PrimitiveDateTime&, const PrimitiveDateTime&) = default;
  // Date first, then the time of day.
  friend std::strong_ordering operator<=>(const PrimitiveDateTime&,
                                          const PrimitiveDateTime&) = default;
};

// A moment: whole seconds since 1970-01-01 00:00:00 UTC and the nanoseconds
// past them. Wider than a nanosecond count, which would not reach year 9999.
struct UtcInstant {
  std::chrono::sys_seconds seconds = {};
  std::uint32_t nanosecond = 0;
  friend auto operator<=>(const UtcInstant&, const UtcInstant&) = default;
};

// A local date and time at a UTC offset. Two values are equal, and ordered,
// as the moments they name: 10:00 +01:00:00 equals 09:00 +00:00:00.
struct OffsetDateTime {
  Date date = {};
  Time time = {};
  UtcOffset offset = {};
};

[[nodiscard]] UtcInstant instant(const OffsetDateTime& value);
[[nodiscard]] bool operator==(const OffsetDateTime& a, const OffsetDateTime& b);
[[nodiscard]] std::strong_ordering operator<=>(const OffsetDateTime& a, const OffsetDateTime& b);

// "2025-03-14"; a year below zero as "-0044".
[[nodiscard]] std::string text_form(Date value);
// "07:30:00.0", "18:45:30.25", "00:00:00.000000001".
[[nodiscard]] std::string text_form(Time value);
// "2025-03-14 07:30:00.0".
[[nodiscard]] std::string text_form(const PrimitiveDateTime& value);
// "2025-03-14 09:41:07.25 +01:00:00"; UTC as "+00:00:00".
[[nodiscard]] std::string text_form(const OffsetDateTime& value);

// Each reads its kind's text form and nothing around it. Failures name the
// first component that does not read, a separator that does not match,
// characters after the end, and only then a day past its month's end.
[[nodiscard]] std::expected<Date, TimeParseError> parse_date(std::string_view text);
[[nodiscard]] std::expected<Time, TimeParseError> parse_time(std::string_view text);
[[nodiscard]] std::expected<PrimitiveDateTime, TimeParseError> parse_primitive_date_time(
    std::string_view text);
[[nodiscard]] std::expected<OffsetDateTime, TimeParseError> parse_offset_date_time(
    std::string_view text);

}  // namespace kelvo

namespace kelvo::json {

// A JSON string of the text form; read also from the array of numbers. The
// interface types are text, named after the C++ types and written in place.
template <>
struct Codec<Date> {
  static void write(Date value, Sink& sink);
  static Status read(Deserializer& de, Date& out);
  static TypeExpr describe(TypeRegistry& types);
};

template <>
struct Codec<Time> {
  static void write(Time value, Sink& sink);
  static Status read(Deserializer& de, Time& out);
  static TypeExpr describe(TypeRegistry& types);
};

template <>
struct Codec<PrimitiveDateTime> {
  static void write(const PrimitiveDateTime& value, Sink& sink);
  static Status read(Deserializer& de, PrimitiveDateTime& out);
  static TypeExpr describe(TypeRegistry& types);
};

template <>
struct Codec<OffsetDateTime> {
  static void write(const OffsetDateTime& value, Sink& sink);
  static Status read(Deserializer& de, OffsetDateTime& out);
  static TypeExpr describe(TypeRegistry& types);
};

}  // namespace kelvo::json
