// Variation selectors taken out of the text a document prints. The engine
// drops a character it takes from a fallback font when a selector follows
// it (the U+FE0F of "❤️" or "☕️", an ideographic variation selector after a
// CJK character), where without the selector it prints the character in its
// default form. An emoji's selector comes back in the copied text
// (whole_sequences.hpp). Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::pdf {

// `text` (UTF-8) without its variation selectors (U+FE00 to U+FE0F and
// U+E0100 to U+E01EF); every other byte kept.
[[nodiscard]] std::string without_variation_selectors(std::string_view text);

}  // namespace kelvo::pdf
