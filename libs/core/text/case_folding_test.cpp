#include "core/text/case_folding.hpp"

#include "core/text/match_key.hpp"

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

TEST(CaseFolding, MatchKeysIgnoreUnicodeNormalisation) {
  struct Case {
    std::string_view a, b;
    bool lower, upper, ascii;  // whether the two keys of each kind are equal
  };
  const Case cases[] = {
      {"JOS\u00C9 N\u00DA\u00D1EZ", "JOSE\u0301 NU\u0301N\u0303EZ", true, true, true},
      {"Jos\u00E9", "JOSE\u0301", true, true, false},
      {"\uD55C\uAE00", "\u1112\u1161\u11AB\u1100\u1173\u11AF", true, true, true},  // jamo
      {"\u1E69", "s\u0323\u0307", true, true, true},  // marks in either order
      {"s\u0307\u0323", "s\u0323\u0307", true, true, true},
      {"\u01F0", "J\u030C", true, true, true},    // no capital to compose with
      {"\u212B", "\u00C5", true, true, true},     // the angstrom sign is a singleton
      {"\uFB01", "fi", false, true, false},       // a compatibility ligature, spelt out in capitals
      {"\u3131", "\u1100", false, false, false},  // compatibility jamo stay apart
      {"stra\u00DFe", "STRASSE", false, true, false},
      {"Ren\u00E9e", "Ren\u00C9e", true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lower_key(c.a) == lower_key(c.b), c.lower) << c.a << " / " << c.b;
    EXPECT_EQ(upper_key(c.a) == upper_key(c.b), c.upper) << c.a << " / " << c.b;
    EXPECT_EQ(ascii_lower_key(c.a) == ascii_lower_key(c.b), c.ascii) << c.a << " / " << c.b;
  }
  EXPECT_EQ(canonical("Jose\u0301"), "Jos\u00E9");
  EXPECT_EQ(canonical("Jos\u00E9"), "Jos\u00E9");
  EXPECT_EQ(upper_key("jose\u0301"), "JOS\u00C9");
  EXPECT_EQ(lower_key("Mara "), "mara ");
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
