#include "core/text/white_space.hpp"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <string>

namespace kelvo::text {
namespace {

TEST(WhiteSpaceTrim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view text, trimmed;
  };
  const Case cases[] = {
      {"  a b  ", "a b"},
      {"\t\n\v\f\r x \r\n", "x"},
      {"\u00A0\u2003x\u3000", "x"},  // no-break, em and ideographic spaces
      {"\u2028x\u2029", "x"},        // line and paragraph separators
      {"\u0085x\u202F\u205F\u1680", "x"},
      {"\u200Bx", "\u200Bx"},   // zero-width space is not White_Space
      {"x\u00E9 ", "x\u00E9"},  // a trailing multi-byte letter stays whole
      {"   ", ""},
      {"", ""},
      {"\xFF ", "\xFF"},                   // a stray byte is not white space
      {" \u00A0\tx\u2003 \u3000\n", "x"},  // ASCII and wider spaces mixed
      {"x \xC2", "x \xC2"},                // a character cut short is not white space
      {"\x1Cx\x1F", "\x1Cx\x1F"},          // information separators are not White_Space
  };
  for (const Case& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

TEST(WhiteSpaceTrim, AsciiWhiteSpaceIsTheUnicodeProperty) {
  for (char32_t c = 0; c < 0x80; ++c) {
    EXPECT_EQ(is_white_space(c),
              u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0)
        << static_cast<unsigned>(c);
  }
}

TEST(WhiteSpaceBlank, OnlyNothingAfterTrimmingIsBlank) {
  EXPECT_TRUE(is_blank(""));
  EXPECT_TRUE(is_blank(" \t\u3000"));
  EXPECT_FALSE(is_blank(" . "));
  EXPECT_FALSE(is_blank(std::string_view("\0", 1)));
}

TEST(CharacterCount, CountsScalarValuesNotBytes) {
  struct Case {
    std::string_view text;
    std::size_t count;
  };
  const Case cases[] = {
      {"", 0},         {"abc", 3},        {"\u00E9\u00E9", 2},
      {"\u20AC", 1},   {"\U0001F3AC", 1}, {"\xC3", 1},  // cut short: one malformed byte
      {"\xE2\x82", 2},                                  // two stray bytes
      {"\xC0\x80", 2},                                  // overlong NUL is two malformed bytes
  };
  for (const Case& c : cases) EXPECT_EQ(character_count(c.text), c.count) << c.text;
}

}  // namespace
}  // namespace kelvo::text
