#include "core/text/white_space.hpp"

#include <unicode/uchar.h>

namespace kelvo::text {
namespace {

[[nodiscard]] bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

constexpr unsigned char first_non_ascii = 0x80;

// White_Space among the ASCII characters, known without a look-up: most
// texts trimmed are ASCII at both ends.
[[nodiscard]] constexpr bool is_ascii_white_space(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

}  // namespace

std::size_t previous_character_start(std::string_view value, std::size_t end) {
  std::size_t start = end - 1;
  for (std::size_t steps = 0;
       steps < 3 && start > 0 && is_continuation(static_cast<unsigned char>(value[start]));
       ++steps) {
    --start;
  }
  const Decoded d = decode_at(value, start);
  return start + d.length == end ? start : end - 1;
}

bool is_white_space(char32_t c) {
  if (c < first_non_ascii) return is_ascii_white_space(c);
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0;
}

std::string_view trim_white_space(std::string_view value) {
  // An ASCII byte is a whole character, so it is taken without decoding.
  std::size_t begin = 0;
  while (begin < value.size()) {
    const auto byte = static_cast<unsigned char>(value[begin]);
    const Decoded d =
        byte < first_non_ascii ? Decoded{.character = byte, .length = 1} : decode_at(value, begin);
    if (!is_white_space(d.character)) break;
    begin += d.length;
  }
  std::size_t end = value.size();
  while (end > begin) {
    const auto byte = static_cast<unsigned char>(value[end - 1]);
    const std::size_t start =
        byte < first_non_ascii ? end - 1 : previous_character_start(value, end);
    const char32_t character = byte < first_non_ascii ? byte : decode_at(value, start).character;
    if (!is_white_space(character)) break;
    end = start;
  }
  return value.substr(begin, end - begin);
}

bool is_blank(std::string_view value) { return trim_white_space(value).empty(); }

std::size_t character_count(std::string_view value) {
  std::size_t count = 0;
  each_character(value, [&](char32_t) { return ++count, true; });
  return count;
}

}  // namespace kelvo::text
