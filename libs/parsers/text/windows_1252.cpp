/*
 * Looks up one character per byte and appends it as UTF-8, so non-ASCII text outgrows the reserved
 * size.
 */
#include "parsers/text/windows_1252.hpp"

#include "core/text/utf8.hpp"
#include "core/text/windows_1252.hpp"

#include <cstdint>

namespace kelvo::parsers::text {

std::string windows_1252_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // The cast avoids negative values where char is signed.
    kelvo::text::append_utf8(out,
                             kelvo::text::windows_1252_character(static_cast<std::uint8_t>(c)));
  }
  return out;
}

}  // namespace kelvo::parsers::text
