// Sums of counts (eighths, minutes, rental quantities) that stop at the largest value
// instead of wrapping. Pure.
#pragma once

#include <cstdint>
#include <limits>

namespace kelvo::reports {

[[nodiscard]] constexpr std::uint32_t saturating_add(std::uint32_t a, std::uint32_t b) {
  constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  return b > max - a ? max : a + b;
}

[[nodiscard]] constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  return b > max - a ? max : a + b;
}

}  // namespace kelvo::reports
