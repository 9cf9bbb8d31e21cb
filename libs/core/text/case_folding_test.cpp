#include "core/text/case_folding.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

TEST(CaseFolding, UpperCasesFullyWithoutALocale) {
  struct Case {
    std::string_view input, uppered;
  };
  const Case cases[] = {
      {"stra\u00DFe", "STRASSE"},  // one letter becomes two
      {"i", "I"},                  // no Turkish rule
  };
  for (const Case& c : cases) EXPECT_EQ(to_upper(c.input), c.uppered) << c.input;
}

TEST(CaseFolding, MapsOneCharacterWithoutContext) {
  struct Case {
    char32_t input;
    std::u32string lowered;
  };
  const Case cases[] = {
      {U'A', U"a"},
      {U'7', U"7"},
      {U'\u00C9', U"\u00E9"},
      {U'\u00E9', U"\u00E9"},
      {U'\u0130', U"i\u0307"},         // two characters
      {U'\u03A3', U"\u03C3"},          // no word end to make it final
      {U'\U00010400', U"\U00010428"},  // beyond the basic plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lower_case_mapping(c.input), c.lowered) << static_cast<std::uint32_t>(c.input);
  }
}

TEST(CaseFolding, AsciiFoldingLeavesOtherLettersAlone) {
  EXPECT_TRUE(equals_ignoring_ascii_case("Shoot_Days", "shoot_days"));
  EXPECT_FALSE(equals_ignoring_ascii_case("\u00C9", "\u00E9"));
  EXPECT_FALSE(equals_ignoring_ascii_case("cast", "casts"));
  EXPECT_EQ(to_ascii_upper("fee\u00E9"), "FEE\u00E9");
  EXPECT_EQ(to_ascii_lower("FEE\u00C9"), "fee\u00C9");
}

}  // namespace
}  // namespace kelvo::text
