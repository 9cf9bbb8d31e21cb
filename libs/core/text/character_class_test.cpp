#include "core/text/character_class.hpp"

#include <gtest/gtest.h>

#include <string_view>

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

TEST(CharacterClass, AParagraphRunsInTheDirectionOfItsFirstStrongLetter) {
  struct Case {
    std::string_view text;
    bool right_to_left;
  };
  const Case cases[] = {
      {"שלום לכולם.", true},
      {"محمد الأحمد", true},
      // Digits, punctuation and spaces have no direction of their own.
      {"12, \"(שלום)\"", true},
      {"... مرحبا Pip", true},
      {"Pip מרחבא", false},
      {"Ζωή · Жизнь · 生命 · حياة · חיים 🎬 Café", false},
      {"丸の内1丁目", false},
      {"(12) — ...", false},
      {"", false},
      // An ill-formed byte reads as the replacement character, which has none.
      {"\xFF\xFEשלום", true},
  };
  for (const Case& c : cases) EXPECT_EQ(starts_right_to_left(c.text), c.right_to_left) << c.text;
}

}  // namespace
}  // namespace kelvo::text
