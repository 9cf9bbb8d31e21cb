#include "pdf/engine/variation_selectors.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace kelvo::pdf {
namespace {

TEST(VariationSelectors, AreLeftOutAndEverythingElseKept) {
  struct Case {
    std::string_view text;
    std::string_view printed;
  };
  constexpr Case cases[] = {
      {"\u2615\uFE0F", "\u2615"},
      {"\u2764\uFE0F\u200D\U0001F525", "\u2764\u200D\U0001F525"},
      {"\u845B\U000E0100\u57CE", "\u845B\u57CE"},
      {"A\uFE0E", "A"},
      {"{\"name\":\"\u041E\u043B\u0435\u043D\u0430\"}",
       "{\"name\":\"\u041E\u043B\u0435\u043D\u0430\"}"},
      {"\uFE10\uFE0F\U000E01F0", "\uFE10\U000E01F0"},  // the blocks' neighbours stay
      {"\xFF\xFE", "\xFF\xFE"},
      // Text between selectors is kept whole; a character that shares a
      // selector's first byte, or a selector cut short, is kept.
      {"\uFE0Fab\uFE0Fcd\U000E0100", "abcd"},
      {"\uFEFFa\uFE0F", "\uFEFFa"},
      {"a\xEF\xB8", "a\xEF\xB8"},
      {"\xF3\xA0\x84"
       "a\uFE01",
       "\xF3\xA0\x84"
       "a"},
      {"\xE2\uFE0F", "\xE2"},
  };
  for (const Case& c : cases) EXPECT_EQ(without_variation_selectors(c.text), c.printed) << c.text;
}

}  // namespace
}  // namespace kelvo::pdf
