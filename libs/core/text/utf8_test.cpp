#include "core/text/utf8.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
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
      {"\xFF", r},                                  // never a lead byte
      {"\x80z", one + "z"},                         // a lone continuation byte
      {"\xC0\xAF", one + one},                      // overlong: both bytes bad
      {"\xE0\x80\x80", one + one + one},            // overlong three-byte form
      {"\xED\xA0\x80", one + one + one},            // a surrogate
      {"\xF4\x90\x80\x80", one + one + one + one},  // past U+10FFFF
      {"\xE2\x82", r},                              // cut off at the end
      {"\xE2\x82z", one + "z"},                     // cut off before ASCII
      {"\xF0\x9F\x8E", r},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_valid_utf8(c.bytes), c.text) << ::testing::PrintToString(std::string(c.bytes));
  }
}

TEST(Utf8Validity, AcceptsShortestFormsOnly) {
  struct Case {
    std::string what, text;
    bool valid;
  };
  const Case cases[] = {
      {"empty", "", true},
      {"ASCII with NUL", std::string("a\0b", 3), true},
      {"byte-order mark", "\xEF\xBB\xBFplain", true},
      {"two, three and four bytes", "\u00E9\u20AC\U0001F3AC", true},
      {"largest scalar", "\U0010FFFF", true},
      {"stray continuation byte", "a\x80", false},
      {"lead byte cut at the end", "caf\xC3", false},
      {"three-byte sequence cut short", "\xE2\x82", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three-byte NUL", "\xE0\x80\x80", false},
      {"surrogate half", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
      {"Latin-1 byte", "caf\xE9", false},
      {"byte never used", "\xFF", false},
      // Long ASCII runs, with the fault at either end of an eight-byte word or after it.
      {"long ASCII", "a sentence of plain ASCII text", true},
      {"accent after a whole word", "12345678\u00E9", true},
      {"stray byte first in a word",
       "12345678\x80"
       "abcdefg",
       false},
      {"stray byte last in a word",
       "1234567\x80"
       "abcdefgh",
       false},
      {"lead byte cut after a word", "12345678abc\xC3", false},
      {"overlong form after a word",
       "12345678\xC0\xAF"
       "12345678",
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.what;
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

TEST(Utf8Codec, DecodesWhatItEncodes) {
  constexpr char32_t codes[] = {0x0,    0x41,   0x7F,   0x80,    0xE9,    0x7FF,   0x800,
                                0x20AC, 0xFFFD, 0xFFFF, 0x10000, 0x1F3AC, 0x10FFFF};
  for (const char32_t code : codes) {
    std::string bytes;
    append_utf8(bytes, code);
    const Decoded decoded = decode_at(bytes, 0);
    EXPECT_EQ(decoded.character, code) << std::hex << static_cast<std::uint32_t>(code);
    EXPECT_EQ(decoded.length, bytes.size()) << std::hex << static_cast<std::uint32_t>(code);
    EXPECT_TRUE(is_valid_utf8(bytes)) << std::hex << static_cast<std::uint32_t>(code);
  }
  EXPECT_EQ(decode_at("\xC0\xAFz", 0).character, 0xFFFDU) << "an ill-formed byte stands alone";
  EXPECT_EQ(decode_at("\xC0\xAFz", 0).length, 1U);
}

}  // namespace
}  // namespace kelvo::text
