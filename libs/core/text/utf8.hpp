// Stepping through bytes that should be UTF-8 but come from outside, and
// replacing what is ill-formed. Pure functions, safe from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvo::text {

struct Utf8Step {
  std::size_t length = 0;    // bytes this step covers; at least 1
  bool well_formed = false;  // one whole character, not an ill-formed run
};

// The step at `at` (< bytes.size()): one well-formed character, or the
// maximal ill-formed prefix there (no overlong forms, surrogates, code points
// past U+10FFFF or truncated sequences are well formed).
[[nodiscard]] Utf8Step utf8_step(std::string_view bytes, std::size_t at);

// True when every step of `text` is well formed (the empty text is valid),
// as the JSON reader and SQLite's text functions expect it.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// `bytes` with every maximal ill-formed prefix replaced by one U+FFFD.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

}  // namespace kelvo::text
