// Eight bytes of a JSON string at a time, for the reader and the writer to
// pass over long plain runs: the classic word-at-a-time byte tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvo::json::word_scan {

inline constexpr std::size_t width = sizeof(std::uint64_t);

// The `width` bytes from `at` as one word; any byte order will do.
[[nodiscard]] inline std::uint64_t load(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, width);
  return word;
}

// Whether a byte of `word` needs an escape: one below 0x20, a quote or a backslash.
[[nodiscard]] constexpr bool needs_escape(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101U;
  constexpr std::uint64_t highs = 0x8080808080808080U;
  const auto zero_byte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
  return (((word - ones * 0x20U) & ~word & highs) | zero_byte(word ^ (ones * '"')) |
          zero_byte(word ^ (ones * '\\'))) != 0;
}

// Whether every byte of `word` is ASCII.
[[nodiscard]] constexpr bool is_ascii(std::uint64_t word) {
  return (word & 0x8080808080808080U) == 0;
}

}  // namespace kelvo::json::word_scan
