#include "parsers/script/letters.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::parsers {
namespace {

TEST(Utf8Check, RefusesEveryMalformedSequence) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"\xEF\xBB\xBFplain", true},  // a byte-order mark is text
      {"\xC3\xA9\xE2\x80\x94\xF0\x9F\x8E\xAC", true},
      {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xC3", false},              // truncated
      {"a\x80", false},             // stray continuation byte
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(LetterClasses, FollowTheUnicodeCaseProperties) {
  EXPECT_TRUE(is_upper_letter(U'A'));
  EXPECT_TRUE(is_upper_letter(U'\u00C9'));
  EXPECT_FALSE(is_upper_letter(U'\u00B5'));
  EXPECT_TRUE(is_lower_letter(U'\u00AA'));
  EXPECT_FALSE(is_lower_letter(U'1'));
}

}  // namespace
}  // namespace kelvo::parsers
