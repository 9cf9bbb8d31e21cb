#include "url/percent.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::url {
namespace {

TEST(EncodeSegment, KeepsEverySegmentOneComponent) {
  struct Case {
    std::string_view segment;
    std::string_view encoded;
  };
  constexpr Case cases[] = {
      {"v1", "v1"},           {"a/b", "a%2Fb"},  // a slash never splits the segment
      {"%2F", "%252F"},                          // nor does an escape the server would decode
      {"a\\b", "a%5Cb"},                         // read as "/" by special schemes
      {"a?b#c", "a%3Fb%23c"},                    // never starts a query or fragment
      {"a b", "a%20b"},       {"\xC3\xA9", "%C3%A9"}, {"x-._~!$&'()*+,;=:@", "x-._~!$&'()*+,;=:@"},
      {"..", ".."},  // refused by callers that build request paths
  };
  for (const Case& c : cases) EXPECT_EQ(encode_segment(c.segment), c.encoded) << c.segment;
}

TEST(PercentEncode, ComponentKeepsOnlyTheUnreservedCharacters) {
  struct Case {
    std::string_view text;
    std::string_view encoded;
  };
  constexpr Case cases[] = {
      {"Az09-._~", "Az09-._~"},
      {"12 Main St, #4", "12%20Main%20St%2C%20%234"},
      {"a/b?c=d&e", "a%2Fb%3Fc%3Dd%26e"},        // nothing that splits a path or a query
      {"%41+!*'()", "%2541%2B%21%2A%27%28%29"},  // nor any other reserved byte
      {"\xC3\xA9\x01\x7F", "%C3%A9%01%7F"},
  };
  for (const Case& c : cases) {
    std::string out = "x=";
    percent_encode(c.text, EncodeSet::Component, out);
    EXPECT_EQ(out, "x=" + std::string(c.encoded)) << c.text;
  }
}

TEST(FormUrlencoded, WritesPairsInOrder) {
  const std::vector<std::pair<std::string, std::string>> pairs{
      {"a b", "c&d=e"}, {"x", "\xC3\xA9*-._~+"}, {"", ""}};
  EXPECT_EQ(form_urlencoded(pairs), "a+b=c%26d%3De&x=%C3%A9*-._%7E%2B&=");
  EXPECT_EQ(form_urlencoded({}), "");
}

TEST(PercentDecode, DecodesOnlyWholeEscapes) {
  EXPECT_EQ(percent_decode("%41%7a%2F%"), "Az/%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  EXPECT_EQ(percent_decode("%g1"), "%g1");
}

}  // namespace
}  // namespace kelvo::url
