#include "pdf/engine/copied_text.hpp"

#include "core/text/character_class.hpp"
#include "core/text/hex.hpp"
#include "pdf/engine/utf16_hex.hpp"
#include "pdf/engine/written_pdf.hpp"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <utility>

namespace kelvo::pdf {
namespace {

constexpr std::string_view section_start = "beginbfchar";

bool is_presentation_form(UChar32 c) {
  return (c >= 0xFB00 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// The UTF-16BE code units a destination's hex digits spell, or none when
// they spell none.
std::optional<icu::UnicodeString> code_units(std::string_view hex) {
  if (hex.empty() || hex.size() % 4 != 0) return std::nullopt;
  icu::UnicodeString units;
  for (std::size_t at = 0; at < hex.size(); at += 4) {
    const std::optional<std::uint64_t> unit = text::hex_value(hex.substr(at, 4));
    if (!unit) return std::nullopt;
    units.append(static_cast<char16_t>(*unit));
  }
  return units;
}

// The letter typed for `c` when a font may draw `c` in its place: the
// letters of a presentation form, written as they are drawn (a right-to-left
// ligature's right to left); the one character a canonical twin stands for
// (a CJK compatibility ideograph for its unified ideograph, the ohm sign
// for omega), which fonts draw with the twin's glyph; none for any other
// character.
std::optional<icu::UnicodeString> typed_letters(UChar32 c, const icu::Normalizer2& nfkc,
                                                const icu::Normalizer2& nfc, UErrorCode& status) {
  // Below U+0300 every character is its own canonical form.
  if (c < 0x300) return std::nullopt;
  const icu::UnicodeString one(c);
  if (is_presentation_form(c)) {
    icu::UnicodeString letters = nfkc.normalize(one, status);
    if (letters.length() > 1 && text::is_right_to_left(static_cast<char32_t>(letters.char32At(0))))
      letters.reverse();
    return letters;
  }
  icu::UnicodeString twin = nfc.normalize(one, status);
  if (twin == one || twin.countChar32() != 1) return std::nullopt;
  return twin;
}

// The hex digits of a destination whose characters are replaced by the
// letters typed (typed_letters), or none when it holds none to replace.
std::optional<std::string> typed_destination(std::string_view hex) {
  const std::optional<icu::UnicodeString> given = code_units(hex);
  if (!given) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString letters;
  bool replaced = false;
  for (int32_t at = 0; at < given->length(); at = given->moveIndex32(at, 1)) {
    const UChar32 c = given->char32At(at);
    if (std::optional<icu::UnicodeString> typed = typed_letters(c, *nfkc, *nfc, status)) {
      letters += *typed;
      replaced = true;
    } else {
      letters.append(c);
    }
  }
  if (!replaced || U_FAILURE(status)) return std::nullopt;
  std::string out;
  append_utf16_hex(out, letters);
  return out;
}

std::size_t skip_blanks(std::string_view text, std::size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
  return at;
}

// The hex string "<...>" at `at`: where its digits start and end, or none.
std::optional<std::pair<std::size_t, std::size_t>> hex_string(std::string_view text,
                                                              std::size_t at) {
  if (at >= text.size() || text[at] != '<') return std::nullopt;
  const std::size_t close = text.find('>', at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return std::pair{at + 1, close};
}

// Calls `visit` with where the code and the text digits of each pair of a
// "beginbfchar" section start and end, up to "endbfchar" (or anything else,
// which leaves the rest of the section unread).
template <class Visit>
void for_each_single_entry(std::string_view cmap, Visit visit) {
  for (std::size_t start = cmap.find(section_start); start != std::string_view::npos;
       start = cmap.find(section_start, start)) {
    std::size_t at = start + section_start.size();
    while (true) {
      at = skip_blanks(cmap, at);
      const auto code = hex_string(cmap, at);
      if (!code) break;
      at = skip_blanks(cmap, code->second + 1);
      const auto text = hex_string(cmap, at);
      if (!text) break;
      at = text->second + 1;
      visit(*code, *text);
    }
    start = at;
  }
}

}  // namespace

std::optional<std::string> with_typed_letters(std::string_view cmap) {
  std::string out;
  std::size_t copied = 0;
  bool changed = false;
  for_each_single_entry(cmap, [&](auto, std::pair<std::size_t, std::size_t> text) {
    const std::string_view digits = cmap.substr(text.first, text.second - text.first);
    if (std::optional<std::string> typed = typed_destination(digits)) {
      out.append(cmap.substr(copied, text.first - copied));
      out += *typed;
      copied = text.second;
      changed = true;
    }
  });
  if (!changed) return std::nullopt;
  out.append(cmap.substr(copied));
  return out;
}

std::map<std::uint32_t, std::string> glyph_texts(std::string_view cmap) {
  std::map<std::uint32_t, std::string> out;
  for_each_single_entry(cmap, [&](std::pair<std::size_t, std::size_t> code,
                                  std::pair<std::size_t, std::size_t> text) {
    const std::optional<std::uint64_t> value =
        text::hex_value(cmap.substr(code.first, code.second - code.first));
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return;
    const std::optional<icu::UnicodeString> units =
        code_units(cmap.substr(text.first, text.second - text.first));
    if (!units) return;
    std::string letters;
    units->toUTF8String(letters);
    out.emplace(static_cast<std::uint32_t>(*value), std::move(letters));
  });
  return out;
}

bool mend_typed_letters(QPDF& document) {
  bool changed = false;
  for (QPDFObjectHandle object : document.getAllObjects()) {
    if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")) continue;
    QPDFObjectHandle map = object.getKey("/ToUnicode");
    if (!map.isStream()) continue;
    const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
    const std::optional<std::string> mended = with_typed_letters(
        std::string_view(reinterpret_cast<const char*>(data->getBuffer()), data->getSize()));
    if (!mended) continue;
    map.replaceStreamData(*mended, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
    changed = true;
  }
  return changed;
}

std::expected<Bytes, PdfError> with_typed_letters(Bytes pdf) {
  return mended_pdf(std::move(pdf), mend_typed_letters);
}

}  // namespace kelvo::pdf
