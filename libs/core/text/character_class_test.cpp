#include "core/text/character_class.hpp"

#include <gtest/gtest.h>

namespace kelvo::text {
namespace {

TEST(CharacterClass, LettersAndNumbersOfEveryScriptAreAlphanumeric) {
  struct Case {
    char32_t character;
    bool alphanumeric;
  };
  const Case cases[] = {
      // The ASCII ranges and the characters just outside them.
      {U'a', true},
      {U'z', true},
      {U'A', true},
      {U'Z', true},
      {U'0', true},
      {U'9', true},
      {U'`', false},
      {U'{', false},
      {U'@', false},
      {U'[', false},
      {U'/', false},
      {U':', false},
      {U'_', false},
      {U' ', false},
      {U'\0', false},
      {U'\x7F', false},
      // Beyond ASCII: a letter, digits and numbers of other kinds, punctuation.
      {U'\u00E9', true},   // é
      {U'\u0663', true},   // Arabic-Indic digit three
      {U'\u216B', true},   // Roman numeral twelve, a letter number
      {U'\u00BD', true},   // one half, an other number
      {U'\u00AA', true},   // feminine ordinal, alphabetic
      {U'\u00BF', false},  // inverted question mark
      {U'\u2014', false},  // em dash
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_alphanumeric(c.character), c.alphanumeric) << static_cast<unsigned>(c.character);
  }
}

}  // namespace
}  // namespace kelvo::text
