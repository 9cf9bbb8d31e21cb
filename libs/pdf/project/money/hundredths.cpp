/*
 * Splits a signed count into whole part and two decimals with integer arithmetic only, so no digit
 * is lost to rounding.
 */
#include "pdf/project/money/hundredths.hpp"

#include <string>

namespace kelvo::pdf::money {

std::string hundredths(std::int64_t count) {
  // The magnitude as unsigned, so the most negative count has one too.
  const std::uint64_t magnitude = count < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(count)
                                            : static_cast<std::uint64_t>(count);
  const std::string whole = std::to_string(magnitude / 100);
  const std::uint64_t fraction = magnitude % 100;

  // The sign comes from `count`, since -5 has a whole part of 0 that could not carry it.
  std::string text = count < 0 ? "-" : "";
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // For "1234" the comma falls at i = 1, where three digits remain.
    if (i > 0 && (whole.size() - i) % 3 == 0) text += ',';
    text += whole[i];
  }
  text += '.';
  text += static_cast<char>('0' + fraction / 10);
  text += static_cast<char>('0' + fraction % 10);
  return text;
}

}  // namespace kelvo::pdf::money
