#include "core/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::text {
namespace {

TEST(ToValidUtf8, ReplacesEachMaximalIllFormedPrefixOnce) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  constexpr std::string_view r = "\xEF\xBF\xBD";
  const std::string one = std::string(r);
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC"},
      {"\xFF", r},                                   // never a lead byte
      {"\x80z", one + "z"},                          // a lone continuation byte
      {"\xC0\xAF", one + one},                       // overlong: both bytes bad
      {"\xE0\x80\x80", one + one + one},             // overlong three-byte form
      {"\xED\xA0\x80", one + one + one},             // a surrogate
      {"\xF4\x90\x80\x80", one + one + one + one},   // past U+10FFFF
      {"\xE2\x82", r},                               // cut off at the end
      {"\xE2\x82z", one + "z"},                      // cut off before ASCII
      {"\xF0\x9F\x8E", r},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_valid_utf8(c.bytes), c.text) << ::testing::PrintToString(std::string(c.bytes));
  }
}

}  // namespace
}  // namespace kelvo::text
