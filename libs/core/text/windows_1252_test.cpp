#include "core/text/windows_1252.hpp"

#include <gtest/gtest.h>

namespace kelvo::text {
namespace {

TEST(Windows1252, EveryByteRoundTripsThroughItsCharacter) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    const auto back = windows_1252_byte(windows_1252_character(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back) << byte;
    EXPECT_EQ(*back, byte);
  }
}

TEST(Windows1252, EncodesTextOrRefusesIt) {
  struct Case {
    std::string_view utf8;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"Caf\u00e9 \u20ac5", std::string("Caf\xe9 \x80"
                                        "5")},
      {"\u201cquoted\u201d \u0081", std::string("\x93quoted\x94 \x81")},
      {"\u0178\u00ff", std::string("\x9f\xff")},
      {"\u6771", std::nullopt},
      {"\u0080", std::nullopt},  // C1 controls other than the five undefined bytes
      {"\xff", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_to_windows_1252(c.utf8), c.bytes) << c.utf8;
}

}  // namespace
}  // namespace kelvo::text
