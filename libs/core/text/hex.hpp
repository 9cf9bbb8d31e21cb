// Hexadecimal digits: the one check every reader of hex text (escapes,
// colours, tokens, percent-decoding) uses, in either case, and the one writer
// of hex text (digests, ids, escapes, percent-encoding). Pure; safe from any
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::text {

// The value 0 to 15 of the ASCII hex digit `c`, or none.
[[nodiscard]] constexpr std::optional<unsigned> hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

[[nodiscard]] constexpr bool is_hex_digit(char c) { return hex_digit_value(c).has_value(); }

// The value `digits` spell, most significant first, or none when one is no
// hex digit or there are none. Sixteen digits at most fit.
[[nodiscard]] constexpr std::optional<std::uint64_t> hex_value(std::string_view digits) {
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const std::optional<unsigned> digit = hex_digit_value(c);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  return value;
}

// Which letters a written hex digit from 10 to 15 takes.
enum class HexCase : std::uint8_t { Lower, Upper };

// The ASCII hex digit of the low four bits of `value`.
[[nodiscard]] constexpr char hex_digit(std::uint64_t value, HexCase letters = HexCase::Lower) {
  const auto digit = static_cast<char>(value & 0xF);
  if (digit < 10) return static_cast<char>('0' + digit);
  return static_cast<char>((letters == HexCase::Upper ? 'A' : 'a') + digit - 10);
}

// Appends the low `digits` hex digits of `value`, most significant first, so
// a byte takes two and leading zeros are kept.
inline void append_hex(std::string& out, std::uint64_t value, int digits,
                       HexCase letters = HexCase::Lower) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out.push_back(hex_digit(value >> shift, letters));
  }
}

}  // namespace kelvo::text
