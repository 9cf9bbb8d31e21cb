// Strict standard Base64 (RFC 4648, "+" and "/"): "=" padding required and
// canonical (the unused bits of the last character zero), no white space,
// no other character. Pure; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::parsers::text {

// The decoded bytes, or none when `encoded` is not strict Base64. The empty
// text decodes to no bytes.
[[nodiscard]] std::optional<std::string> decode_base64(std::string_view encoded);

// True for the 64 alphabet characters and "=".
[[nodiscard]] bool is_base64_character(char c);

}  // namespace kelvo::parsers::text
