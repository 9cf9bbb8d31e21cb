#include "core/text/white_space.hpp"

#include <unicode/uchar.h>

namespace kelvo::text {
namespace {

// Stands in for a malformed byte: never white space, never a control.
constexpr char32_t replacement = 0xFFFD;

[[nodiscard]] bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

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
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0;
}

Decoded decode_at(std::string_view value, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(value[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80U) return {lead, 1};
  std::size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0U) == 0xC0U) {
    length = 2, c = lead & 0x1FU, minimum = 0x80;
  } else if ((lead & 0xF0U) == 0xE0U) {
    length = 3, c = lead & 0x0FU, minimum = 0x800;
  } else if ((lead & 0xF8U) == 0xF0U) {
    length = 4, c = lead & 0x07U, minimum = 0x10000;
  } else {
    return {replacement, 1};
  }
  if (at + length > value.size()) return {replacement, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(byte(at + i))) return {replacement, 1};
    c = (c << 6U) | (byte(at + i) & 0x3FU);
  }
  const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
  if (c < minimum || c > 0x10FFFF || surrogate) return {replacement, 1};
  return {c, length};
}

std::string_view trim_white_space(std::string_view value) {
  std::size_t begin = 0;
  while (begin < value.size()) {
    const Decoded d = decode_at(value, begin);
    if (!is_white_space(d.character)) break;
    begin += d.length;
  }
  std::size_t end = value.size();
  while (end > begin) {
    const std::size_t start = previous_character_start(value, end);
    if (!is_white_space(decode_at(value, start).character)) break;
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
