/*
 * Parses in one pass from left to right: two small helpers read digits or a single character at a
 * shared cursor and move it when they succeed. The first mismatch ends the parse with none. The
 * offset's ranges are checked along the way, while the date and clock parts are collected first
 * and handed to their factories at the end.
 */
#include "parsers/text/rfc3339.hpp"

#include <cstdint>

namespace kelvo::parsers::text {

namespace {

constexpr std::size_t max_fraction_digits = 9;

// Reads exactly `count` digits at `at`, moving past them.
std::optional<std::uint32_t> digits(std::string_view text, std::size_t& at, std::size_t count) {
  // The subtraction cannot wrap, because the cursor never passes the end of the text.
  if (text.size() - at < count) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  at += count;
  return value;
}

bool literal(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<OffsetDateTime> parse_rfc3339(std::string_view text) {
  std::size_t at = 0;
  const auto year = digits(text, at, 4);
  if (!year || !literal(text, at, '-')) return std::nullopt;
  const auto month = digits(text, at, 2);
  if (!month || !literal(text, at, '-')) return std::nullopt;
  const auto day = digits(text, at, 2);
  // A failed literal leaves the cursor where it was, so the second spelling is tried at the same
  // place.
  if (!day || !(literal(text, at, 'T') || literal(text, at, 't'))) return std::nullopt;
  const auto hour = digits(text, at, 2);
  if (!hour || !literal(text, at, ':')) return std::nullopt;
  const auto minute = digits(text, at, 2);
  if (!minute || !literal(text, at, ':')) return std::nullopt;
  const auto second = digits(text, at, 2);
  if (!second) return std::nullopt;
  std::uint32_t nanosecond = 0;
  if (literal(text, at, '.')) {
    std::size_t count = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      // Nine digits give at most 999,999,999, which fits 32 bits; a tenth digit is refused rather
      // than rounded.
      if (++count > max_fraction_digits) return std::nullopt;
      nanosecond = nanosecond * 10 + static_cast<std::uint32_t>(text[at++] - '0');
    }
    if (count == 0) return std::nullopt;
    // Scales the fraction to nanoseconds: ".25" gives 25 with count 2, and seven more factors of
    // ten make 250,000,000.
    for (std::size_t i = count; i < max_fraction_digits; ++i) nanosecond *= 10;
  }
  std::int32_t offset_hours = 0;
  std::int32_t offset_minutes = 0;
  if (!(literal(text, at, 'Z') || literal(text, at, 'z'))) {
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
    const std::int32_t sign = text[at++] == '-' ? -1 : 1;
    const auto hours = digits(text, at, 2);
    if (!hours || *hours > 23 || !literal(text, at, ':')) return std::nullopt;
    const auto minutes = digits(text, at, 2);
    if (!minutes || *minutes > 59) return std::nullopt;
    // The sign goes on both parts, so "-07:30" becomes -7 and -30, not -7 and +30.
    offset_hours = sign * static_cast<std::int32_t>(*hours);
    offset_minutes = sign * static_cast<std::int32_t>(*minutes);
  }
  if (at != text.size()) return std::nullopt;
  // The digit reader lets a month of 13 through, so the result of each factory has to be checked.
  const auto date = Date::from_calendar(static_cast<std::int32_t>(*year), *month, *day);
  const auto time = Time::from_hms_nano(*hour, *minute, *second, nanosecond);
  const auto offset = UtcOffset::from_hms(offset_hours, offset_minutes, 0);
  if (!date || !time || !offset) return std::nullopt;
  return OffsetDateTime{.date = *date, .time = *time, .offset = *offset};
}

}  // namespace kelvo::parsers::text
