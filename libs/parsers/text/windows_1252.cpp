#include "parsers/text/windows_1252.hpp"

#include "core/text/utf8.hpp"

#include <array>
#include <cstdint>

namespace kelvo::parsers::text {

namespace {

// 0x80 to 0x9F; every other byte is the code point of its own value.
constexpr std::array<char16_t, 32> high_controls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string windows_1252_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    const bool remapped = byte >= 0x80 && byte < 0xa0;
    kelvo::text::append_utf8(out,
                             remapped ? high_controls[byte - 0x80] : static_cast<char16_t>(byte));
  }
  return out;
}

}  // namespace kelvo::parsers::text
