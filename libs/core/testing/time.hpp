// Test helpers for time values: read a fixture's text form (a fixture that
// does not read fails the test), and show an optional value as text.
#pragma once

#include "core/time/date_time.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::testing {

inline Time clock(std::string_view text) {
  const auto parsed = parse_time(text);
  if (!parsed) ADD_FAILURE() << "unreadable time fixture " << text;
  return parsed.value_or(Time{});
}

inline Date calendar_day(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  const auto made = Date::from_calendar(year, month, day);
  if (!made) ADD_FAILURE() << "impossible date fixture " << year << "-" << month << "-" << day;
  return made.value_or(Date{});
}

inline PrimitiveDateTime local(std::string_view text) {
  const auto parsed = parse_primitive_date_time(text);
  if (!parsed) ADD_FAILURE() << "unreadable date-time fixture " << text;
  return parsed.value_or(PrimitiveDateTime{});
}

inline OffsetDateTime at(std::string_view text) {
  const auto parsed = parse_offset_date_time(text);
  if (!parsed) ADD_FAILURE() << "unreadable offset date-time fixture " << text;
  return parsed.value_or(OffsetDateTime{});
}

// The text form, or "none".
inline std::string shown(const std::optional<PrimitiveDateTime>& value) {
  return value ? text_form(*value) : "none";
}

}  // namespace kelvo::testing
