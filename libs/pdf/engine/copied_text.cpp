#include "pdf/engine/copied_text.hpp"

#include "core/text/character_class.hpp"
#include "core/text/hex.hpp"
#include "pdf/engine/written_pdf.hpp"

#include <fmt/format.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <utility>

namespace kelvo::pdf {
namespace {

constexpr std::string_view section_start = "beginbfchar";

bool is_presentation_form(char16_t unit) {
  return (unit >= 0xFB00 && unit <= 0xFDFF) || (unit >= 0xFE70 && unit <= 0xFEFF);
}

// The UTF-16BE code units a destination's hex digits spell, or none when
// they spell none.
std::optional<std::u16string> code_units(std::string_view hex) {
  if (hex.empty() || hex.size() % 4 != 0) return std::nullopt;
  std::u16string units;
  for (std::size_t at = 0; at < hex.size(); at += 4) {
    unsigned unit = 0;
    for (const char c : hex.substr(at, 4)) {
      const std::optional<unsigned> digit = text::hex_digit_value(c);
      if (!digit) return std::nullopt;
      unit = unit * 16 + *digit;
    }
    units.push_back(static_cast<char16_t>(unit));
  }
  return units;
}

// The hex digits of a destination whose presentation forms are replaced by
// the letters they stand for, or none when it holds none.
std::optional<std::string> typed_destination(std::string_view hex) {
  const std::optional<std::u16string> units = code_units(hex);
  if (!units || std::ranges::none_of(*units, is_presentation_form)) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString letters;
  for (const char16_t unit : *units) {
    const icu::UnicodeString one(unit);
    if (!is_presentation_form(unit)) {
      letters += one;
      continue;
    }
    icu::UnicodeString form = nfkc->normalize(one, status);
    if (form.length() > 1 && text::is_right_to_left(static_cast<char32_t>(form.char32At(0))))
      form.reverse();
    letters += form;
  }
  if (U_FAILURE(status)) return std::nullopt;
  std::string out;
  for (int32_t i = 0; i < letters.length(); ++i)
    text::append_hex(out, letters.charAt(i), 4, text::HexCase::Upper);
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

}  // namespace

std::optional<std::string> with_typed_letters(std::string_view cmap) {
  std::string out;
  std::size_t copied = 0;
  bool changed = false;
  for (std::size_t start = cmap.find(section_start); start != std::string_view::npos;
       start = cmap.find(section_start, start)) {
    std::size_t at = start + section_start.size();
    // Pairs of a glyph code and its text up to "endbfchar" (or anything
    // else, which leaves the rest of the section as it is).
    while (true) {
      at = skip_blanks(cmap, at);
      const auto code = hex_string(cmap, at);
      if (!code) break;
      at = skip_blanks(cmap, code->second + 1);
      const auto text = hex_string(cmap, at);
      if (!text) break;
      at = text->second + 1;
      const std::string_view digits = cmap.substr(text->first, text->second - text->first);
      if (std::optional<std::string> typed = typed_destination(digits)) {
        out.append(cmap.substr(copied, text->first - copied));
        out += *typed;
        copied = text->second;
        changed = true;
      }
    }
    start = at;
  }
  if (!changed) return std::nullopt;
  out.append(cmap.substr(copied));
  return out;
}

std::expected<Bytes, PdfError> with_typed_letters(Bytes pdf) {
  try {
    QPDF document;
    document.processMemoryFile("document.pdf", reinterpret_cast<const char*>(pdf.data()),
                               pdf.size());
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
    if (!changed) return pdf;
    return written_pdf(document);
  } catch (const std::exception& error) {
    return std::unexpected(
        render_error(fmt::format("could not read the PDF back: {}", error.what())));
  }
}

}  // namespace kelvo::pdf
