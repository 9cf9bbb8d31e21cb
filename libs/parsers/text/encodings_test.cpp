#include "parsers/text/utf8.hpp"
#include "parsers/text/windows_1252.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvo::parsers::text {
namespace {

TEST(Windows1252, DecodesTheWhatwgTable) {
  struct Case {
    std::string_view bytes;
    std::string_view utf8;
  };
  constexpr Case cases[] = {
      {"plain", "plain"},
      {"\x80", "\xE2\x82\xAC"},                                              // euro sign
      {"\x92", "\xE2\x80\x99"},                                              // right single quote
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // iconv refuses these
      {"\x9F", "\xC5\xB8"},                                                  // Y with diaeresis
      {"\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},
      {"\xEF\xBB\xBF", "\xC3\xAF\xC2\xBB\xC2\xBF"},  // no byte-order mark handling
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_1252_to_utf8(c.bytes), c.utf8) << "bytes: " << c.bytes;
  }
}

TEST(StrictUtf8, FindsTheFirstMalformedSequence) {
  struct Case {
    std::string_view bytes;
    std::optional<std::size_t> invalid_at;
  };
  constexpr Case cases[] = {
      {"abc", std::nullopt},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAC", std::nullopt},
      {"a\xE9", 1},             // Latin-1 byte
      {"\xC0\xAF", 0},          // overlong
      {"ab\xED\xA0\x80", 2},    // surrogate
      {"\xF4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xE2\x82", 0},          // cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(invalid_utf8_at(c.bytes), c.invalid_at) << "bytes: " << c.bytes;
  }
}

}  // namespace
}  // namespace kelvo::parsers::text
