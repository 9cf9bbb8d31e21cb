#include "core/text/hex.hpp"

#include <gtest/gtest.h>

namespace kelvo::text {
namespace {

TEST(HexDigit, TakesBothCasesAndNothingBesideTheirRanges) {
  struct Case {
    char c;
    std::optional<unsigned> value;
  };
  constexpr Case cases[] = {
      {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},    {'A', 10},
      {'F', 15}, {'/', {}}, {':', {}}, {'`', {}},    {'g', {}},  // the neighbours of each range
      {'@', {}}, {'G', {}}, {' ', {}}, {'\xC3', {}}, {'\0', {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hex_digit_value(c.c), c.value) << "char " << static_cast<int>(c.c);
    EXPECT_EQ(is_hex_digit(c.c), c.value.has_value()) << "char " << static_cast<int>(c.c);
  }
}

}  // namespace
}  // namespace kelvo::text
