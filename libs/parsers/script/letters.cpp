/*
 * Sorts characters by case through ICU properties, and trims White_Space from one end of a UTF-8
 * view.
 */
#include "parsers/script/letters.hpp"

#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"

#include <unicode/uchar.h>

namespace kelvo::parsers {

bool is_upper_letter(char32_t c) {
  // ASCII is settled by range, without a property lookup.
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  return c >= 0xC0 && u_isUUppercase(static_cast<UChar32>(c));
}

bool is_lower_letter(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z';
  return c >= 0xAA && u_isULowercase(static_cast<UChar32>(c));
}

bool is_caseless_letter(char32_t c) {
  // Digits drop out here because they are not alphabetic.
  return c >= 0x80 && u_isUAlphabetic(static_cast<UChar32>(c)) && !is_upper_letter(c) &&
         !is_lower_letter(c);
}

std::string_view trim_start(std::string_view value) {
  std::size_t at = 0;
  while (at < value.size()) {
    const text::Decoded d = text::decode_at(value, at);
    if (!text::is_white_space(d.character)) break;
    at += d.length;
  }
  return value.substr(at);
}

std::string_view trim_end(std::string_view value) {
  std::size_t end = value.size();
  while (end > 0) {
    // Steps back by whole characters, since a multi-byte space such as U+3000 cannot be decoded
    // from its last byte.
    const std::size_t start = text::previous_character_start(value, end);
    if (!text::is_white_space(text::decode_at(value, start).character)) break;
    end = start;
  }
  return value.substr(0, end);
}

}  // namespace kelvo::parsers
