#include "core/text/base64.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace kelvo::text {
namespace {

constexpr std::uint8_t not_a_symbol = 0xFF;
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view url_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

using SymbolValues = std::array<std::uint8_t, 256>;

// A symbol's six bits already in place for each position of a group of four,
// so a group is four lookups and three ORs; a byte outside the alphabet sets
// bit 24, which no valid group reaches.
constexpr std::uint32_t outside_alphabet = 1U << 24;
using PlacedTable = std::array<std::uint32_t, 256>;

struct Alphabet {
  SymbolValues values = {};
  std::array<PlacedTable, 4> placed = {};  // by position in the group
};

constexpr Alphabet alphabet_of(std::string_view symbols) {
  Alphabet out{};
  out.values.fill(not_a_symbol);
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    out.values[static_cast<unsigned char>(symbols[i])] = static_cast<std::uint8_t>(i);
  }
  for (std::size_t position = 0; position < 4; ++position) {
    const auto shift = static_cast<int>(18 - 6 * position);
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const std::uint8_t value = out.values[byte];
      out.placed[position][byte] =
          value == not_a_symbol ? outside_alphabet : std::uint32_t{value} << shift;
    }
  }
  return out;
}

constexpr Alphabet standard = alphabet_of(alphabet);
constexpr Alphabet url = alphabet_of(url_alphabet);

// Decodes the whole groups of four of `in` into `to`, which has room for one
// byte more than they give; false at the first group holding a byte outside
// the alphabet.
bool decode_groups(const Alphabet& table, const unsigned char* in, std::size_t groups,
                   unsigned char* to) {
  const auto& [first, second, third, fourth] = table.placed;
  for (std::size_t group = 0; group < groups; ++group, in += 4, to += 3) {
    const std::uint32_t bits = first[in[0]] | second[in[1]] | third[in[2]] | fourth[in[3]];
    if (bits >= outside_alphabet) return false;
    // Three bytes, big-endian, written as one word: the fourth byte lands in
    // the slack and is overwritten by the next group.
    std::uint32_t word = bits << 8;
    if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
    std::memcpy(to, &word, sizeof word);
  }
  return true;
}

std::unexpected<std::string> invalid_symbol(std::string_view what, char c, std::size_t at) {
  return std::unexpected(
      fmt::format("Invalid {}symbol {}, offset {}.", what, static_cast<unsigned char>(c), at));
}

enum class Padding : std::uint8_t { Required, Refused };

std::expected<std::string, std::string> decode(std::string_view text, const Alphabet& table,
                                               Padding padded) {
  const auto value_of = [&table](char c) { return table.values[static_cast<unsigned char>(c)]; };
  std::size_t padding = 0;
  if (padded == Padding::Required) {
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  }
  const std::string_view symbols = text.substr(0, text.size() - padding);
  const std::size_t remainder = symbols.size() % 4;
  const std::size_t whole = symbols.size() - remainder;
  const std::size_t size = whole / 4 * 3 + (remainder > 1 ? remainder - 1 : 0);
  std::string out;
  bool inside = true;
  out.resize_and_overwrite(size + 1, [&](char* buffer, std::size_t) {
    inside = decode_groups(table, reinterpret_cast<const unsigned char*>(symbols.data()), whole / 4,
                           reinterpret_cast<unsigned char*>(buffer));
    std::fill(buffer + whole / 4 * 3, buffer + size, '\0');  // the last group's, set below
    return size;
  });
  for (std::size_t at = whole; at < symbols.size(); ++at) {
    inside = inside && value_of(symbols[at]) != not_a_symbol;
  }
  if (!inside) {
    for (std::size_t at = 0; at < symbols.size(); ++at) {
      if (value_of(symbols[at]) == not_a_symbol) return invalid_symbol("", symbols[at], at);
    }
  }
  if (remainder == 1) {
    // One symbol alone carries too few bits; padding after it stands where
    // a symbol must be.
    if (padding > 0) return invalid_symbol("", '=', symbols.size());
    return std::unexpected(fmt::format("Invalid input length: {}", text.size()));
  }
  const std::size_t expected_padding =
      remainder == 0 || padded == Padding::Refused ? 0 : 4 - remainder;
  if (padding != expected_padding) return std::unexpected(std::string("Invalid padding"));
  if (remainder == 0) return out;
  // The bits of the last symbol that fall past the last whole byte.
  constexpr std::uint8_t unused_bits[] = {0, 0, 0x0F, 0x03};
  if ((value_of(symbols.back()) & unused_bits[remainder]) != 0) {
    return invalid_symbol("last ", symbols.back(), symbols.size() - 1);
  }
  std::uint32_t bits = 0;
  for (std::size_t at = whole; at < symbols.size(); ++at) {
    bits = (bits << 6) | value_of(symbols[at]);
  }
  bits <<= 6 * (4 - remainder);
  char* to = out.data() + whole / 4 * 3;
  to[0] = static_cast<char>(bits >> 16);
  if (remainder == 3) to[1] = static_cast<char>(bits >> 8);
  return out;
}

}  // namespace

std::expected<std::string, std::string> decode_base64(std::string_view text) {
  return decode(text, standard, Padding::Required);
}

std::expected<std::string, std::string> decode_base64_url(std::string_view text) {
  return decode(text, url, Padding::Refused);
}

std::string encode_base64(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t bits =
        (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += alphabet[(bits >> shift) & 0x3F];
  }
  const std::size_t left = bytes.size() - at;
  if (left == 0) return out;
  std::uint32_t bits = std::uint32_t{bytes[at]} << 16;
  if (left == 2) bits |= std::uint32_t{bytes[at + 1]} << 8;
  out += alphabet[(bits >> 18) & 0x3F];
  out += alphabet[(bits >> 12) & 0x3F];
  out += left == 2 ? alphabet[(bits >> 6) & 0x3F] : '=';
  out += '=';
  return out;
}

std::string encode_base64(std::string_view bytes) {
  return encode_base64(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace kelvo::text
