// The one Base64 codec: standard Base64 (RFC 4648 section 4) and, for
// decoding only, the URL-safe alphabet without padding (section 5) that
// deep links carry. Decoding takes the canonical form only, as a PDF
// carried in a starter file or pasted asset bytes need: "=" padding present
// and canonical (never any in the URL-safe form), nothing but the 64 symbols
// before it, no line breaks, no set bits left over in the last symbol.
// Pure; safe from any thread.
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

// As decode_base64 with "-" and "_" in place of "+" and "/"; any "=" is an
// invalid symbol, and a length of 4n+1 symbols "Invalid input length: {length}".
[[nodiscard]] std::expected<std::string, std::string> decode_base64_url(std::string_view text);

// `bytes` in the standard alphabet with "=" padding, no line breaks.
[[nodiscard]] std::string encode_base64(std::span<const std::uint8_t> bytes);
[[nodiscard]] std::string encode_base64(std::string_view bytes);

}  // namespace kelvo::text
