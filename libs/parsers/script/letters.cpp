#include "parsers/script/letters.hpp"

#include "core/text/white_space.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>

namespace kelvo::parsers {

std::string to_upper(std::string_view value) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(value.data(), static_cast<std::int32_t>(value.size())));
  unicode.toUpper(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

bool is_upper_letter(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  return c >= 0xC0 && u_isUUppercase(static_cast<UChar32>(c));
}

bool is_lower_letter(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z';
  return c >= 0xAA && u_isULowercase(static_cast<UChar32>(c));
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
    const std::size_t start = text::previous_character_start(value, end);
    if (!text::is_white_space(text::decode_at(value, start).character)) break;
    end = start;
  }
  return value.substr(0, end);
}

bool is_valid_utf8(std::string_view bytes) {
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = at + bytes.size();
  while (at < end) {
    const unsigned char lead = *at;
    if (lead < 0x80) {
      ++at;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the bounds of the second byte rule out
    unsigned char high = 0xBF;  // overlong forms, surrogates and values past U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - at) < length) return false;
    if (at[1] < low || at[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (at[i] < 0x80 || at[i] > 0xBF) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace kelvo::parsers
