/*
 * Decodes Base64 in groups of four characters through a lookup table built at compile time, which
 * also decides whether a character is allowed. Any fault drops the whole result, so no partial
 * output is returned.
 */
#include "parsers/text/base64.hpp"

#include <array>
#include <cstdint>

namespace kelvo::parsers::text {

namespace {

// Sextets run from 0 to 63, so this marker can't be mistaken for one.
constexpr std::uint8_t not_base64 = 0xff;

constexpr std::array<std::uint8_t, 256> sextets = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(not_base64);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
std::uint8_t sextet(char c) { return sextets[static_cast<unsigned char>(c)]; }

}  // namespace

bool is_base64_character(char c) { return c == '=' || sextet(c) != not_base64; }

std::optional<std::string> decode_base64(std::string_view encoded) {
  if (encoded.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(encoded.size() / 4 * 3);
  for (std::size_t at = 0; at < encoded.size(); at += 4) {
    const bool last = at + 4 == encoded.size();
    const std::string_view quad = encoded.substr(at, 4);
    // Padding only at the very end: "xx==" or "xxx=".
    std::size_t padding = 0;
    // An "=" anywhere else reaches the table, which doesn't hold it, and is refused.
    if (last && quad[3] == '=') padding = quad[2] == '=' ? 2 : 1;
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4 - padding; ++i) {
      const std::uint8_t value = sextet(quad[i]);
      if (value == not_base64) return std::nullopt;
      // The first character lands in the top six of 24 bits. "TWE=" (19, 22, 4) gives 0x4D6100,
      // whose low byte is zero, so it yields 4D 61; "TWF=" gives 0x4D6140 and is refused.
      bits |= static_cast<std::uint32_t>(value) << (18 - 6 * i);
    }
    // Canonical: the bits a padded group drops must be zero.
    if ((padding == 1 && (bits & 0xff) != 0) || (padding == 2 && (bits & 0xffff) != 0)) {
      return std::nullopt;
    }
    out += static_cast<char>(bits >> 16);
    if (padding < 2) out += static_cast<char>((bits >> 8) & 0xff);
    if (padding < 1) out += static_cast<char>(bits & 0xff);
  }
  return out;
}

}  // namespace kelvo::parsers::text
