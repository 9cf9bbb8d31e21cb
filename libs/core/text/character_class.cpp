#include "core/text/character_class.hpp"

#include "core/text/utf8.hpp"

#include <unicode/uchar.h>

namespace kelvo::text {

bool is_alphanumeric(char32_t c) {
  // Script text is mostly ASCII, where these are the only letters and digits.
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  const auto code = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(code, UCHAR_ALPHABETIC) != 0) return true;
  const auto category = u_charType(code);
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER ||
         category == U_OTHER_NUMBER;
}

bool is_control_character(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

bool is_right_to_left(char32_t c) {
  const UCharDirection direction = u_charDirection(static_cast<UChar32>(c));
  return direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
}

bool starts_right_to_left(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = decode_at(text, at);
    at += d.length;
    switch (u_charDirection(static_cast<UChar32>(d.character))) {
      case U_LEFT_TO_RIGHT:
        return false;
      case U_RIGHT_TO_LEFT:
      case U_RIGHT_TO_LEFT_ARABIC:
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace kelvo::text
