// Character classes shared by the text checks: Unicode letters and digits,
// and control characters. Pure; safe from any thread.
#pragma once

namespace kelvo::text {

// Alphabetic, or a decimal, letter or other number.
[[nodiscard]] bool is_alphanumeric(char32_t c);

// Below U+0020, U+007F, or U+0080 to U+009F.
[[nodiscard]] bool is_control_character(char32_t c);

}  // namespace kelvo::text
