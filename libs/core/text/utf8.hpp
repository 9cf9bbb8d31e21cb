// The one UTF-8 codec: stepping through bytes that should be UTF-8 but come
// from outside, decoding their characters, checking and repairing them, and
// writing code points. Strict throughout: overlong forms, surrogates, code
// points past U+10FFFF and truncated sequences are ill formed. Pure
// functions, safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::text {

struct Utf8Step {
  std::size_t length = 0;    // bytes this step covers; at least 1
  bool well_formed = false;  // one whole character, not an ill-formed run
  char32_t code = 0;         // the character, when well formed
};

// The step at `at` (< bytes.size()): one well-formed character, or the
// maximal ill-formed prefix there.
[[nodiscard]] Utf8Step utf8_step(std::string_view bytes, std::size_t at);

// The character starting at `value[at]` (< value.size()) and its length in
// bytes: an ill-formed byte stands alone as U+FFFD, so text that is not
// UTF-8 counts each such byte as one character.
struct Decoded {
  char32_t character = 0;
  std::size_t length = 1;
};
[[nodiscard]] Decoded decode_at(std::string_view value, std::size_t at);

// True when every step of `text` is well formed (the empty text is valid),
// as the JSON reader and SQLite's text functions expect it. Plain ASCII
// passes eight bytes at a time.
[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The number of bytes before the first ill-formed sequence, or none when the
// whole of `bytes` is well formed; as fast as is_valid_utf8.
[[nodiscard]] std::optional<std::size_t> invalid_utf8_at(std::string_view bytes);

// `bytes` with every maximal ill-formed prefix replaced by one U+FFFD.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

// Appends the UTF-8 form of `code` (below U+110000) to `out`.
void append_utf8(std::string& out, char32_t code);

}  // namespace kelvo::text
