#include "core/text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace kelvo::text {

Utf8Step utf8_step(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return {.length = 1, .well_formed = true};
  std::size_t length = 0;
  unsigned char low = 0x80;   // the bounds of the second byte rule out
  unsigned char high = 0xBF;  // overlong forms, surrogates and values past U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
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
    ++valid;
  }
  return {.length = valid, .well_formed = valid == length};
}

bool is_valid_utf8(std::string_view text) {
  constexpr std::size_t word = sizeof(std::uint64_t);
  constexpr std::uint64_t high_bits = 0x8080808080808080U;
  for (std::size_t at = 0; at < text.size();) {
    // Most text here is ASCII: eight bytes without a high bit pass at once.
    if (std::uint64_t bytes = 0; text.size() - at >= word) {
      std::memcpy(&bytes, text.data() + at, word);
      if ((bytes & high_bits) == 0) {
        at += word;
        continue;
      }
    }
    const Utf8Step step = utf8_step(text, at);
    if (!step.well_formed) return false;
    at += step.length;
  }
  return true;
}

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const auto step = utf8_step(bytes, at);
    if (step.well_formed) {
      out.append(bytes.substr(at, step.length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    at += step.length;
  }
  return out;
}

}  // namespace kelvo::text
