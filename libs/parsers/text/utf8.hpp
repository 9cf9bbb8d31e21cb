// Strict UTF-8 checking for text read from outside files: overlong forms,
// surrogates and code points above U+10FFFF are malformed.
// Pure; safe from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::parsers::text {

// The number of bytes before the first malformed sequence, or none when the
// whole of `bytes` is well-formed UTF-8.
[[nodiscard]] std::optional<std::size_t> invalid_utf8_at(std::string_view bytes);

// Appends the UTF-8 form of `code` (a Unicode scalar value) to `out`.
void append_utf8(std::string& out, char32_t code);

}  // namespace kelvo::parsers::text
