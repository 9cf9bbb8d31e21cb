#include "core/text/case_folding.hpp"

#include <gtest/gtest.h>

namespace kelvo::text {
namespace {

TEST(CaseFolding, LowerCasesFullyWithoutALocale) {
  struct Case {
    std::string_view input, lowered;
  };
  const Case cases[] = {
      {" A100\n", " a100\n"},
      {"Caf\u00C9", "caf\u00E9"},
      {"\u0130", "i\u0307"},             // dotted capital I: no Turkish rule
      {"\u039F\u03A3", "\u03BF\u03C2"},  // a word-final sigma
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(to_lower(c.input), c.lowered) << c.input;
}

TEST(CaseFolding, AsciiFoldingLeavesOtherLettersAlone) {
  EXPECT_TRUE(equals_ignoring_ascii_case("Shoot_Days", "shoot_days"));
  EXPECT_FALSE(equals_ignoring_ascii_case("\u00C9", "\u00E9"));
  EXPECT_FALSE(equals_ignoring_ascii_case("cast", "casts"));
  EXPECT_EQ(to_ascii_upper("fee\u00E9"), "FEE\u00E9");
}

}  // namespace
}  // namespace kelvo::text
