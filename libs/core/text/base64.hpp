// The one Base64 codec: standard Base64 (RFC 4648 section 4). Decoding takes
// the canonical form only, as a PDF carried in a starter file or pasted
// asset bytes need: "=" padding present and canonical, nothing but the 64
// symbols before it, no line breaks, no set bits left over in the last
// symbol. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::text {

// The decoded bytes, or the reason as "Invalid symbol {byte}, offset {at}.",
// "Invalid input length: {length}", "Invalid last symbol {byte}, offset
// {at}." or "Invalid padding".
[[nodiscard]] std::expected<std::string, std::string> decode_base64(std::string_view text);

// `bytes` in the standard alphabet with "=" padding, no line breaks.
[[nodiscard]] std::string encode_base64(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string encode_base64(std::string_view bytes);

}  // namespace kelvo::text
