#include "pdf/engine/variation_selectors.hpp"

#include "core/text/utf8.hpp"

namespace kelvo::pdf {
namespace {

bool is_variation_selector(char32_t c) {
  return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

}  // namespace

std::string without_variation_selectors(std::string_view text) {
  // A selector's UTF-8 starts with 0xEF or 0xF3, lead bytes that no
  // character's sequence holds past its first: the text between two of
  // them is copied whole.
  constexpr std::string_view selector_leads = "\xEF\xF3";
  std::string out;
  out.reserve(text.size());
  std::size_t kept = 0;
  for (std::size_t at = text.find_first_of(selector_leads); at != std::string_view::npos;
       at = text.find_first_of(selector_leads, at)) {
    const text::Decoded decoded = text::decode_at(text, at);
    if (is_variation_selector(decoded.character)) {
      out.append(text.substr(kept, at - kept));
      kept = at + decoded.length;
    }
    at += decoded.length;
  }
  out.append(text.substr(kept));
  return out;
}

}  // namespace kelvo::pdf
