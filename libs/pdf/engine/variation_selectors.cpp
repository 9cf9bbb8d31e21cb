#include "pdf/engine/variation_selectors.hpp"

#include "core/text/utf8.hpp"

namespace kelvo::pdf {
namespace {

bool is_variation_selector(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

std::string without_variation_selectors(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      out += text[at++];
      continue;
    }
    const text::Decoded decoded = text::decode_at(text, at);
    if (!is_variation_selector(decoded.character)) out.append(text.substr(at, decoded.length));
    at += decoded.length;
  }
  return out;
}

}  // namespace kelvo::pdf
