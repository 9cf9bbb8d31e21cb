/*
 * Checks text one sequence at a time, leaving multi-byte ones to the shared decoder, and encodes
 * single characters with ICU.
 */
#include "parsers/text/utf8.hpp"

#include "core/text/utf8.hpp"

#include <unicode/utf8.h>

#include <array>

namespace kelvo::parsers::text {

std::optional<std::size_t> invalid_utf8_at(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    // ASCII runs dominate real files; skip them without the table walk.
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const auto step = kelvo::text::utf8_step(bytes, at);
    if (!step.well_formed) return at;
    at += step.length;
  }
  return std::nullopt;
}

void append_utf8(std::string& out, char32_t code) {
  std::array<char, U8_MAX_LENGTH> bytes;
  std::size_t length = 0;
  // The macro does not check the code, so the caller must pass a scalar value; the array holds the
  // longest form.
  U8_APPEND_UNSAFE(bytes.data(), length, code);
  out.append(bytes.data(), length);
}

}  // namespace kelvo::parsers::text
