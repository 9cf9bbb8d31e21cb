#include "core/text/windows_1252.hpp"

#include "core/text/utf8.hpp"

#include <array>

namespace kelvo::text {

namespace {

// 0x80 to 0x9F; every other byte is the code point of its own value.
constexpr std::array<char16_t, 32> high_controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t windows_1252_character(std::uint8_t byte) {
  return byte >= 0x80 && byte < 0xa0 ? high_controls[byte - 0x80] : char32_t{byte};
}

std::optional<std::uint8_t> windows_1252_byte(char32_t character) {
  if (character < 0x80 || (character >= 0xa0 && character <= 0xff)) {
    return static_cast<std::uint8_t>(character);
  }
  for (std::size_t i = 0; i < high_controls.size(); ++i) {
    if (high_controls[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::optional<std::string> utf8_to_windows_1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = utf8_step(text, at);
    if (!step.well_formed) return std::nullopt;
    const auto byte = windows_1252_byte(step.code);
    if (!byte) return std::nullopt;
    out.push_back(static_cast<char>(*byte));
    at += step.length;
  }
  return out;
}

}  // namespace kelvo::text
