// The keys under which names and element texts are compared, so that texts
// that differ only in Unicode normalisation match. Inputs are valid UTF-8.
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::text {

// The canonical composition (Unicode NFC) of `value`: two texts that differ
// only in how their letters are encoded ("\u00E9" or "e\u0301", Hangul
// syllables or their conjoining jamo) give the same text. Compatibility
// forms stay apart ("\uFB01" is not "fi").
[[nodiscard]] std::string canonical(std::string_view value);

// The case mapping (to_lower, to_upper, to_ascii_lower) of the canonical
// composition, composed again (a mapping can leave a letter and its mark
// apart). Only ever compared, never stored in place of the text.
[[nodiscard]] std::string lower_key(std::string_view value);
[[nodiscard]] std::string upper_key(std::string_view value);
[[nodiscard]] std::string ascii_lower_key(std::string_view value);

}  // namespace kelvo::text
