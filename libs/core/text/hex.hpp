// Hexadecimal digits, in either case: the one check every reader of hex text
// (escapes, colours, tokens, percent-encoding) uses. Pure; safe from any
// thread.
#pragma once

#include <optional>

namespace kelvo::text {

// The value 0 to 15 of the ASCII hex digit `c`, or none.
[[nodiscard]] constexpr std::optional<unsigned> hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

[[nodiscard]] constexpr bool is_hex_digit(char c) { return hex_digit_value(c).has_value(); }

}  // namespace kelvo::text
