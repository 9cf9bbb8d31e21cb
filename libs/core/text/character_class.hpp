// Character classes shared by the text checks: Unicode letters and digits,
// control characters and writing direction. Pure; safe from any thread.
#pragma once

#include <string_view>

namespace kelvo::text {

// Alphabetic, or a decimal, letter or other number.
[[nodiscard]] bool is_alphanumeric(char32_t c);

// Below U+0020, U+007F, or U+0080 to U+009F.
[[nodiscard]] bool is_control_character(char32_t c);

// A character of strong right-to-left direction (Hebrew, Arabic and the
// like).
[[nodiscard]] bool is_right_to_left(char32_t c);

// True when the first character of `text` with a strong direction belongs
// to a script written right to left (Hebrew, Arabic and the like): the
// direction a paragraph of that text takes, as word processors set it.
// False when no character has a strong direction.
[[nodiscard]] bool starts_right_to_left(std::string_view text);

}  // namespace kelvo::text
