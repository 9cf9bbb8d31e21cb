#include "core/text/case_folding.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>

namespace kelvo::text {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `value` through one of ICU's whole-string case mappings, in the root locale.
std::string mapped(std::string_view value,
                   icu::UnicodeString& (icu::UnicodeString::*map)(const icu::Locale&)) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(value.data(), static_cast<std::int32_t>(value.size())));
  (unicode.*map)(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace

std::string to_lower(std::string_view value) { return mapped(value, &icu::UnicodeString::toLower); }

std::string to_upper(std::string_view value) { return mapped(value, &icu::UnicodeString::toUpper); }

std::u32string lower_case_mapping(char32_t c) {
  if (c < 0x80) return {static_cast<char32_t>(ascii_lower(static_cast<char>(c)))};
  icu::UnicodeString unicode(static_cast<UChar32>(c));
  unicode.toLower(icu::Locale::getRoot());
  std::u32string out;
  for (std::int32_t at = 0; at < unicode.length(); at = unicode.moveIndex32(at, 1)) {
    out += static_cast<char32_t>(unicode.char32At(at));
  }
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::string to_ascii_upper(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string to_ascii_lower(std::string_view value) {
  std::string out(value);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace kelvo::text
