// Standard Base64 (RFC 4648 section 4). Decoding is as strict as a PDF carried
// in a starter file needs: "=" padding present and canonical, nothing but
// the 64 symbols before it, no line breaks, no set bits left over in the
// last symbol. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::parsers {

// The decoded bytes, or the reason as "Invalid symbol {byte}, offset {at}.",
// "Invalid input length: {length}", "Invalid last symbol {byte}, offset
// {at}." or "Invalid padding".
[[nodiscard]] std::expected<std::string, std::string> decode_base64(std::string_view text);

// `bytes` in the standard alphabet with "=" padding, no line breaks.
[[nodiscard]] std::string encode_base64(std::span<const std::uint8_t> bytes);

}  // namespace kelvo::parsers
