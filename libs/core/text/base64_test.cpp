#include "core/text/base64.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::text {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, EncodesWithCanonicalPaddingAndDecodesBack) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  const Case cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF\xBF", "+/+/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_base64(bytes_of(c.bytes)), c.text) << c.text;
    EXPECT_EQ(decode_base64(c.text), std::string(c.bytes)) << c.text;
  }
}

TEST(Base64, RefusesAnythingButTheCanonicalForm) {
  for (std::string_view text :
       {"Zg", "Zg=", "Zg===", "Zh==", "Zm9v\nYg==", "-_-_", "Zm 9v", "Z==="}) {
    EXPECT_FALSE(decode_base64(text).has_value()) << text;
  }
}

TEST(Base64, NamesTheFirstFault) {
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  const Case cases[] = {
      {"Zm9v\nYg==", "Invalid symbol 10, offset 4."},
      {"Zg==Zg==", "Invalid symbol 61, offset 2."},
      {"Zm9v-Zg", "Invalid symbol 45, offset 4."},  // before the length is looked at
      {"Z===", "Invalid symbol 61, offset 1."},
      {"Z", "Invalid input length: 1"},
      {"Zm9vY", "Invalid input length: 5"},
      {"Zg", "Invalid padding"},
      {"Zm9v=", "Invalid padding"},
      {"Zh==", "Invalid last symbol 104, offset 1."},
      {"Zm9=", "Invalid last symbol 57, offset 2."},
  };
  for (const Case& c : cases) {
    const auto decoded = decode_base64(c.text);
    ASSERT_FALSE(decoded.has_value()) << c.text;
    EXPECT_EQ(decoded.error(), c.reason) << c.text;
  }
}

TEST(Base64, EveryLengthAndByteRoundTrips) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t length = 0; length < 300; ++length) {
    const auto decoded = decode_base64(encode_base64(bytes));
    ASSERT_TRUE(decoded.has_value()) << length;
    EXPECT_EQ(*decoded, std::string(bytes.begin(), bytes.end())) << length;
    bytes.push_back(static_cast<std::uint8_t>(length * 167 + 13));
  }
}

TEST(Base64Url, DecodesTheUrlSafeAlphabetWithoutPadding) {
  struct Case {
    std::string_view text;
    std::string_view bytes;
  };
  const Case cases[] = {
      {"", ""}, {"Zg", "f"}, {"Zm8", "fo"}, {"Zm9v", "foo"}, {"-_-_", "\xFB\xFF\xBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_base64_url(c.text), std::string(c.bytes)) << c.text;
}

TEST(Base64Url, RefusesPaddingTheStandardAlphabetAndLeftOverBits) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {"Zg==", "Invalid symbol 61, offset 2."},      // padding is never written
      {"+/+/", "Invalid symbol 43, offset 0."},      // the standard alphabet
      {"Zm%38", "Invalid symbol 37, offset 2."},     // percent-encoding is not undone
      {"Zh", "Invalid last symbol 104, offset 1."},  // bits set past the last byte
      {"Zm9vY", "Invalid input length: 5"},          // one symbol alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_base64_url(c.text), std::unexpected(std::string(c.error))) << c.text;
  }
}

}  // namespace
}  // namespace kelvo::text
