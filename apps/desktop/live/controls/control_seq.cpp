/*
 * Turns decimal text into a path segment by stripping one sign, demanding digits, parsing and
 * printing the number back, which drops leading zeros.
 */
#include "desktop/live/controls/control_seq.hpp"

#include "desktop/ipc/refusal.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace kelvo::desktop::live::controls {

std::expected<std::string, std::string> control_seq_segment(std::string_view text) {
  const bool negative = text.starts_with('-');
  // The sign goes first because std::from_chars does not accept a leading plus.
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const bool digits =
      !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
  std::int64_t value = 0;
  // The minus is already stripped, so without the negative test "-3" would pass as 3. from_chars
  // reports 9223372036854775808 as out of range.
  if (!digits || negative ||
      std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{} ||
      value < 1) {
    return refuse(Refusal::LiveControlSequence);
  }
  return std::to_string(value);
}

}  // namespace kelvo::desktop::live::controls
