// Letter classes the screenplay readers share: the upper- and lower-case
// tests of cue and heading recognition, one-sided White_Space trimming, and the UTF-8 check of the
// text formats. Inputs other than the check's are valid UTF-8.
// Pure functions, safe from any thread.
#pragma once

#include <string_view>

namespace kelvo::parsers {

// A to Z, or a character from U+00C0 up with the Uppercase property.
[[nodiscard]] bool is_upper_letter(char32_t c);
// a to z, or a character from U+00AA up with the Lowercase property.
[[nodiscard]] bool is_lower_letter(char32_t c);
// A letter of a script without case (Arabic, Hebrew, CJK...): alphabetic,
// neither upper nor lower case.
[[nodiscard]] bool is_caseless_letter(char32_t c);

// `value` without White_Space at its start, or at its end; views into it.
[[nodiscard]] std::string_view trim_start(std::string_view value);
[[nodiscard]] std::string_view trim_end(std::string_view value);

}  // namespace kelvo::parsers
