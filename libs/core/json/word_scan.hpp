// Eight bytes of a JSON string at a time, for the reader and the writer to
// pass over long plain runs: the classic word-at-a-time byte tests.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvo::json::word_scan {

inline constexpr std::size_t width = sizeof(std::uint64_t);

// The `width` bytes from `at` as one word, the first byte lowest.
[[nodiscard]] inline std::uint64_t load(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, width);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline constexpr std::uint64_t ones = 0x0101010101010101U;
inline constexpr std::uint64_t highs = 0x8080808080808080U;

// Whether `byte` needs an escape in a JSON string: below 0x20, a quote or a
// backslash.
[[nodiscard]] constexpr bool needs_escape(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\';
}

// The high bit of each byte of `word` that needs_escape. Bytes after the
// first marked one may be marked wrongly.
[[nodiscard]] constexpr std::uint64_t escape_bytes(std::uint64_t word) {
  const auto zero_bytes = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  return ((word - ones * 0x20U) & ~word & highs) | zero_bytes(word ^ (ones * '"')) |
         zero_bytes(word ^ (ones * '\\'));
}

// The high bit of each byte outside ASCII.
[[nodiscard]] constexpr std::uint64_t non_ascii_bytes(std::uint64_t word) { return word & highs; }

// How many bytes come before the first one `marks` marks: `width` when none.
[[nodiscard]] constexpr std::size_t plain_prefix(std::uint64_t marks) {
  return marks == 0 ? width : static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

}  // namespace kelvo::json::word_scan
