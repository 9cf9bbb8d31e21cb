// Text comparisons that user-entered names and codes go through: trimming
// Unicode white space, full Unicode lower-casing and ASCII case folding.
// Inputs are valid UTF-8 (every text the JSON reader yields is).
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// `text` without leading and trailing characters of the Unicode White_Space
// property (blanks, tabs, line breaks, no-break and ideographic spaces, ...).
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// The full Unicode lower-case mapping, independent of any locale: "ÀB" gives
// "àb", "İ" gives "i̇", a word-final capital sigma gives "ς".
[[nodiscard]] std::string to_lower(std::string_view text);

// True when `a` and `b` differ at most in the case of ASCII letters.
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// `text` with its ASCII letters upper-cased and every other byte kept.
[[nodiscard]] std::string to_ascii_upper(std::string_view text);

}  // namespace kelvo
