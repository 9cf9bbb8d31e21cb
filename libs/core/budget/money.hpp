// The arithmetic every budget amount goes through: 128-bit integers for
// products and sums, and the one supported range of amounts, 0 ..=
// 999,999,999,999,999 cents (below 10^15, so below the interface's 2^53).
// Constants and pure functions, safe from any thread.
#pragma once

#include <cstdint>

namespace kelvo {

// g++ offers 128-bit integers as an extension; marking the alias keeps
// -Wpedantic quiet about it in one place.
__extension__ typedef __int128 Int128;

inline constexpr std::int64_t max_budget_cents = 999'999'999'999'999;

[[nodiscard]] constexpr bool in_budget_range(Int128 amount) {
  return amount >= 0 && amount <= max_budget_cents;
}

// `product / divisor` rounded half up, for a product that is not negative.
[[nodiscard]] constexpr Int128 round_half_up(Int128 product, Int128 divisor) {
  return (product + divisor / 2) / divisor;
}

}  // namespace kelvo
