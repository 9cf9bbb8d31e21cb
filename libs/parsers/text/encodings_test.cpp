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

}  // namespace
}  // namespace kelvo::parsers::text
