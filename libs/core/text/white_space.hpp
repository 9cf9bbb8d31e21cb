// Text rules shared by the record checks: Unicode White_Space trimming,
// blankness, and counting characters (Unicode scalar values) of UTF-8 text.
// Text that is not valid UTF-8 counts each malformed byte as one character
// and never as white space. Pure functions, safe from any thread.
#pragma once

#include "core/text/utf8.hpp"

#include <cstddef>
#include <string_view>

namespace kelvo::text {

// True for the code points of the Unicode White_Space property.
[[nodiscard]] bool is_white_space(char32_t c);

// `value` without White_Space at either end; a view into `value`.
[[nodiscard]] std::string_view trim_white_space(std::string_view value);

// Nothing is left once White_Space is trimmed (the empty text included).
[[nodiscard]] bool is_blank(std::string_view value);

// The number of Unicode scalar values, not bytes: "é" counts one.
[[nodiscard]] std::size_t character_count(std::string_view value);

// Calls `visit(c)` for each character in order; stops when it returns false.
// Returns false when stopped.
template <class Visit>
bool each_character(std::string_view value, Visit&& visit);

// Where the character that ends just before byte `end` (> 0) starts: back
// over up to three continuation bytes, or one byte when they form no
// character.
[[nodiscard]] std::size_t previous_character_start(std::string_view value, std::size_t end);

template <class Visit>
bool each_character(std::string_view value, Visit&& visit) {
  for (std::size_t at = 0; at < value.size();) {
    const Decoded d = decode_at(value, at);
    if (!visit(d.character)) return false;
    at += d.length;
  }
  return true;
}

}  // namespace kelvo::text
