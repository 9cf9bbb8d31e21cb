#include "core/text/unicode.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(UnicodeText, TrimsWhiteSpaceAndLowerCasesFully) {
  struct Case {
    std::string_view input, trimmed, lowered;
  };
  const Case cases[] = {
      {" \t A100\n", "A100", " \t a100\n"},
      {"\u00A0\u3000Caf\u00C9\u2003", "Caf\u00C9", "\u00A0\u3000caf\u00E9\u2003"},
      {"\u0130", "\u0130", "i\u0307"},                      // dotted capital I, no locale
      {"\u039F\u03A3", "\u039F\u03A3", "\u03BF\u03C2"},      // a word-final sigma
      {"\u200B x", "\u200B x", "\u200B x"},                  // zero width space is not white space
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_white_space(c.input), c.trimmed) << c.input;
    EXPECT_EQ(to_lower(c.input), c.lowered) << c.input;
  }
  EXPECT_TRUE(equals_ignoring_ascii_case("Shoot_Days", "shoot_days"));
  EXPECT_FALSE(equals_ignoring_ascii_case("\u00C9", "\u00E9"));
}

}  // namespace
}  // namespace kelvo
