#include "core/text/case_folding.hpp"

#include "core/text/match_key.hpp"

#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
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

bool is_ascii(std::string_view value) {
  return std::ranges::all_of(value, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ASCII text is its own composition, and its full case mappings are the
// ASCII ones.
template <class Map, class AsciiMap>
std::string key_of(std::string_view value, Map map, AsciiMap ascii_map) {
  if (is_ascii(value)) return ascii_map(value);
  return canonical(map(canonical(value)));
}

}  // namespace

std::string canonical(std::string_view value) {
  if (is_ascii(value)) return std::string(value);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(value);
  const icu::StringPiece piece(value.data(), static_cast<std::int32_t>(value.size()));
  if (nfc->isNormalizedUTF8(piece, status) && U_SUCCESS(status)) return std::string(value);
  status = U_ZERO_ERROR;
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<std::int32_t>(value.size()));
  nfc->normalizeUTF8(0, piece, sink, nullptr, status);
  if (U_FAILURE(status)) return std::string(value);
  return out;
}

std::string lower_key(std::string_view value) { return key_of(value, to_lower, to_ascii_lower); }

std::string upper_key(std::string_view value) { return key_of(value, to_upper, to_ascii_upper); }

std::string ascii_lower_key(std::string_view value) {
  return key_of(value, to_ascii_lower, to_ascii_lower);
}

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
