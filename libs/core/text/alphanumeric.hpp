// Whether a character is a letter or digit in Unicode's sense (Alphabetic,
// or a decimal, letter or other number). Pure; safe from any thread.
#pragma once

namespace kelvo::text {

[[nodiscard]] bool is_alphanumeric(char32_t c);

}  // namespace kelvo::text
