#include "core/text/base64.hpp"

#include <fmt/format.h>

#include <array>
#include <cstdint>

namespace kelvo::text {
namespace {

constexpr std::uint8_t not_a_symbol = 0xFF;
constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view url_alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

using SymbolValues = std::array<std::uint8_t, 256>;

constexpr SymbolValues values_of(std::string_view symbols) {
  SymbolValues values{};
  values.fill(not_a_symbol);
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    values[static_cast<unsigned char>(symbols[i])] = static_cast<std::uint8_t>(i);
  }
  return values;
}

constexpr SymbolValues standard_values = values_of(alphabet);
constexpr SymbolValues url_values = values_of(url_alphabet);

std::unexpected<std::string> invalid_symbol(std::string_view what, char c, std::size_t at) {
  return std::unexpected(
      fmt::format("Invalid {}symbol {}, offset {}.", what, static_cast<unsigned char>(c), at));
}

enum class Padding : std::uint8_t { Required, Refused };

std::expected<std::string, std::string> decode(std::string_view text, const SymbolValues& values,
                                               Padding padded) {
  const auto value_of = [&values](char c) { return values[static_cast<unsigned char>(c)]; };
  std::size_t padding = 0;
  if (padded == Padding::Required) {
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  }
  const std::string_view symbols = text.substr(0, text.size() - padding);
  for (std::size_t at = 0; at < symbols.size(); ++at) {
    if (value_of(symbols[at]) == not_a_symbol) return invalid_symbol("", symbols[at], at);
  }
  const std::size_t remainder = symbols.size() % 4;
  if (remainder == 1) {
    // One symbol alone carries too few bits; padding after it stands where
    // a symbol must be.
    if (padding > 0) return invalid_symbol("", '=', symbols.size());
    return std::unexpected(fmt::format("Invalid input length: {}", text.size()));
  }
  const std::size_t expected_padding =
      remainder == 0 || padded == Padding::Refused ? 0 : 4 - remainder;
  if (padding != expected_padding) return std::unexpected(std::string("Invalid padding"));
  // The bits of the last symbol that fall past the last whole byte.
  constexpr std::uint8_t unused_bits[] = {0, 0, 0x0F, 0x03};
  if (remainder > 0 && (value_of(symbols.back()) & unused_bits[remainder]) != 0) {
    return invalid_symbol("last ", symbols.back(), symbols.size() - 1);
  }
  std::string out;
  out.reserve(symbols.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : symbols) {
    bits = (bits << 6) | value_of(c);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::expected<std::string, std::string> decode_base64(std::string_view text) {
  return decode(text, standard_values, Padding::Required);
}

std::expected<std::string, std::string> decode_base64_url(std::string_view text) {
  return decode(text, url_values, Padding::Refused);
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
