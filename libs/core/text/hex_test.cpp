#include "core/text/hex.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Every digit reads back as the value it was written for, in both cases.
TEST(HexDigit, WritesWhatItReads) {
  for (unsigned value = 0; value < 16; ++value) {
    for (const HexCase letters : {HexCase::Lower, HexCase::Upper}) {
      const char digit = hex_digit(value, letters);
      EXPECT_EQ(hex_digit_value(digit), value) << digit;
      EXPECT_EQ(digit >= 'a', letters == HexCase::Lower && value >= 10) << digit;
    }
  }
}

TEST(HexText, KeepsLeadingZerosAndDropsHigherDigits) {
  struct Case {
    std::uint64_t value;
    int digits;
    HexCase letters;
    std::string_view text;
  };
  constexpr Case cases[] = {
      {0x0, 2, HexCase::Lower, "00"},
      {0x0A, 2, HexCase::Lower, "0a"},
      {0xFF, 2, HexCase::Upper, "FF"},
      {0x1F, 4, HexCase::Lower, "001f"},
      {0xABC, 2, HexCase::Lower, "bc"},  // only the low digits asked for
      {0xFFFFFFFFFFFFFFFF, 16, HexCase::Upper, "FFFFFFFFFFFFFFFF"},
      {0x1234, 0, HexCase::Lower, ""},
  };
  for (const Case& c : cases) {
    std::string out = "x";
    append_hex(out, c.value, c.digits, c.letters);
    EXPECT_EQ(out, "x" + std::string(c.text)) << c.value << " in " << c.digits;
  }
}

TEST(HexText, ReadsAWholeNumberOrNone) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> value;
  };
  constexpr Case cases[] = {
      {"0", 0},
      {"00fF", 0xFF},
      {"D835", 0xD835},
      {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF},
      {"10000000000000000", {}},  // one digit past what fits
      {"", {}},
      {"12 4", {}},
      {"0x12", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(hex_value(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace kelvo::text
