// Case mappings for comparing user-entered names and codes and for reading
// screenplays: the full Unicode lower- and upper-case mappings, and
// ASCII-only folding where a rule ignores only ASCII case. Inputs are valid UTF-8 (every text the
// JSON reader yields is). Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::text {

// The full Unicode lower-case mapping, independent of any locale: "ÀB" gives
// "àb", "İ" gives "i̇", a word-final capital sigma gives "ς".
[[nodiscard]] std::string to_lower(std::string_view value);
// The full Unicode upper-case mapping, independent of any locale: "ß"
// gives "SS".
[[nodiscard]] std::string to_upper(std::string_view value);

// The full lower-case mapping of one character on its own, with no context
// (a capital sigma gives "σ"): one to three characters.
[[nodiscard]] std::u32string lower_case_mapping(char32_t c);

// True when `a` and `b` differ at most in the case of ASCII letters.
[[nodiscard]] bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// `value` with its ASCII letters upper-cased and every other byte kept.
[[nodiscard]] std::string to_ascii_upper(std::string_view value);

// `value` with its ASCII letters lower-cased and every other byte kept.
[[nodiscard]] std::string to_ascii_lower(std::string_view value);

}  // namespace kelvo::text
