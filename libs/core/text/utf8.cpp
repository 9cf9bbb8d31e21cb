#include "core/text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace kelvo::text {
namespace {

// Stands in for an ill-formed byte: never white space, never a control.
constexpr char32_t replacement = 0xFFFD;

// The bytes before the first ill-formed sequence: all of `text` when it is
// valid.
std::size_t valid_prefix(std::string_view text) {
  constexpr std::size_t word = sizeof(std::uint64_t);
  constexpr std::uint64_t high_bits = 0x8080808080808080U;
  std::size_t at = 0;
  while (at < text.size()) {
    // Most text here is ASCII: eight bytes without a high bit pass at once.
    if (std::uint64_t bytes = 0; text.size() - at >= word) {
      std::memcpy(&bytes, text.data() + at, word);
      if ((bytes & high_bits) == 0) {
        at += word;
        continue;
      }
    }
    const Utf8Step step = utf8_step(text, at);
    if (!step.well_formed) return at;
    at += step.length;
  }
  return text.size();
}

}  // namespace

Utf8Step utf8_step(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {.length = 1, .well_formed = true, .code = lead};
  std::size_t length = 0;
  unsigned char low = 0x80;   // the bounds of the second byte rule out
  unsigned char high = 0xBF;  // overlong forms, surrogates and values past U+10FFFF
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0FU;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07U;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {.length = 1, .well_formed = false};
  }
  std::size_t valid = 1;
  while (valid < length && at + valid < bytes.size()) {
    const unsigned char next = byte(at + valid);
    const unsigned char min = valid == 1 ? low : 0x80;
    const unsigned char max = valid == 1 ? high : 0xBF;
    if (next < min || next > max) break;
    code = (code << 6U) | (next & 0x3FU);
    ++valid;
  }
  if (valid != length) return {.length = valid, .well_formed = false};
  return {.length = length, .well_formed = true, .code = code};
}

Decoded decode_at(std::string_view value, std::size_t at) {
  const Utf8Step step = utf8_step(value, at);
  if (!step.well_formed) return {.character = replacement, .length = 1};
  return {.character = step.code, .length = step.length};
}

bool is_valid_utf8(std::string_view text) { return valid_prefix(text) == text.size(); }

std::optional<std::size_t> invalid_utf8_at(std::string_view bytes) {
  const std::size_t valid = valid_prefix(bytes);
  if (valid == bytes.size()) return std::nullopt;
  return valid;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const auto step = utf8_step(bytes, at);
    if (step.well_formed) {
      out.append(bytes.substr(at, step.length));
    } else {
      append_utf8(out, replacement);
    }
    at += step.length;
  }
  return out;
}

void append_utf8(std::string& out, char32_t code) {
  const auto unit = [&out](char32_t bits) { out += static_cast<char>(bits); };
  if (code < 0x80) {
    unit(code);
  } else if (code < 0x800) {
    unit(0xC0 | (code >> 6));
    unit(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    unit(0xE0 | (code >> 12));
    unit(0x80 | ((code >> 6) & 0x3F));
    unit(0x80 | (code & 0x3F));
  } else {
    unit(0xF0 | (code >> 18));
    unit(0x80 | ((code >> 12) & 0x3F));
    unit(0x80 | ((code >> 6) & 0x3F));
    unit(0x80 | (code & 0x3F));
  }
}

}  // namespace kelvo::text
