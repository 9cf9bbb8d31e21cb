/*
 * Maps the letters drawn for each emoji sequence of the input to the sequence as typed, then
 * rewrites page contents so that the glyphs drawing those letters sit in a span with the typed
 * text. The content is copied token by token, and a TJ array is held back until its operator is
 * known; its glyph codes are turned into text through the current font's ToUnicode map and matched
 * against the map's keys. Whatever cannot be read as two-byte glyph codes, or matches nothing, is
 * written out as it stood. An empty result at any step means "leave as it is".
 */
#include "pdf/engine/whole_sequences.hpp"

#include "core/text/hex.hpp"
#include "core/text/utf8.hpp"
#include "pdf/engine/copied_text.hpp"
#include "pdf/engine/utf16_hex.hpp"
#include "pdf/engine/written_pdf.hpp"
#include "pdf/fonts/harfbuzz_handles.hpp"

#include <fmt/format.h>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFTokenizer.hh>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace kelvo::pdf {
namespace {

using Breaks = std::unique_ptr<UBreakIterator, harfbuzz::Destroy<ubrk_close>>;
using Text = std::unique_ptr<UText, harfbuzz::Destroy<utext_close>>;
using Sequences = std::map<std::string, std::string>;
using GlyphTexts = std::map<std::uint32_t, std::string>;

// What makes a cluster a sequence. This is narrower than the default-ignorable property by which
// joined_sequences leaves characters out of the drawn letters.
bool joins(char32_t c) { return c == 0x200D || c == 0xFE0E || c == 0xFE0F; }

// The text a hidden joiner's glyph gives: the font's space.
constexpr std::string_view hidden = " ";

// One member of a TJ array: a glyph (its code and text) or a raw number.
struct Item {
  std::optional<std::uint32_t> code;
  // Empty for a glyph whose code the font's map does not list.
  std::string text;  // the glyph's text, or the number as written
};

// The TJ operator of `items`.
std::string shown(std::span<const Item> items) {
  // Neighbouring glyphs share one hex string, which a number closes: glyph 0x0012, number -50,
  // glyph 0x0034 give "[<0012> -50 <0034>] TJ".
  std::string out = "[";
  bool in_glyphs = false;
  for (const Item& item : items) {
    if (item.code) {
      if (!in_glyphs) out += '<';
      in_glyphs = true;
      text::append_hex(out, *item.code, 4);
      continue;
    }
    if (in_glyphs) out += "> ";
    in_glyphs = false;
    out += item.text + " ";
  }
  if (in_glyphs) out += '>';
  return out + "] TJ";
}

// The end (past the last glyph) of the glyphs from `start` that draw
// `drawn`, the hidden glyphs between them skipped; none when they do not.
std::optional<std::size_t> drawn_end(std::span<const Item> items, std::size_t start,
                                     std::string_view drawn) {
  std::string letters;
  for (std::size_t at = start; at < items.size(); ++at) {
    // A number only shifts the next glyph, so it does not break a match.
    if (!items[at].code) continue;
    if (at > start && items[at].text == hidden) continue;
    letters += items[at].text;
    if (letters == drawn) return at + 1;
    // A glyph without text adds nothing to the letters, so the prefix test alone would let an
    // unknown glyph slip into the span.
    if (!drawn.starts_with(letters) || items[at].text.empty()) return std::nullopt;
  }
  return std::nullopt;
}

std::string actual_text(std::string_view typed) {
  const icu::UnicodeString units = icu::UnicodeString::fromUTF8(
      icu::StringPiece(typed.data(), static_cast<int32_t>(typed.size())));
  // FEFF is the byte order mark that tells a PDF reader the string is UTF-16BE. U+2615 U+FE0F
  // becomes "<FEFF2615FE0F>"; a character above U+FFFF takes two code units, so eight digits.
  std::string out = "<FEFF";
  append_utf16_hex(out, units);
  return out + ">";
}

// The TJ operator of `items`, each run of glyphs that draws a sequence in a
// span of its actual text; none when no run does.
std::optional<std::string> marked_show(std::span<const Item> items, const Sequences& sequences) {
  std::string out;
  // The index of the first item not yet in `out`. A match ends at least one past its start, so 0
  // after the loop also means that nothing matched.
  std::size_t written = 0;
  for (std::size_t at = 0; at < items.size(); ++at) {
    if (!items[at].code || items[at].text == hidden) continue;
    for (const auto& [drawn, typed] : sequences) {
      const std::optional<std::size_t> end = drawn_end(items, at, drawn);
      if (!end) continue;
      // Splitting one TJ into several moves no glyph: each goes on where the one before left the
      // text position, and the numbers are kept.
      if (at > written) out += shown(items.subspan(written, at - written)) + " ";
      // The property dictionary is written inline, so the page's resources need no entry for it.
      out += fmt::format("/Span <</ActualText {}>> BDC {} EMC ", actual_text(typed),
                         shown(items.subspan(at, *end - at)));
      written = *end;
      // The loop's own step then lands on the first item after the span.
      at = *end - 1;
      break;
    }
  }
  if (written == 0) return std::nullopt;
  if (written < items.size()) out += shown(items.subspan(written));
  return out;
}

// The members of the TJ array `tokens` (its brackets left out), in the
// font of `texts`; none when one is not a string or a number.
std::optional<std::vector<Item>> items_of(const std::vector<QPDFTokenizer::Token>& tokens,
                                          const GlyphTexts& texts) {
  std::vector<Item> items;
  for (const QPDFTokenizer::Token& token : tokens) {
    switch (token.getType()) {
      case QPDFTokenizer::tt_space:
        break;
      case QPDFTokenizer::tt_integer:
      case QPDFTokenizer::tt_real:
        items.push_back({.code = std::nullopt, .text = token.getRawValue()});
        break;
      case QPDFTokenizer::tt_string: {
        const std::string& bytes = token.getValue();
        // Codes are read as two bytes each, high byte first (00 12 is 0x0012). An odd length
        // cannot be such a string, so the whole array is left as written.
        if (bytes.size() % 2 != 0) return std::nullopt;
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
          const auto code = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 8U |
                                                       static_cast<unsigned char>(bytes[i + 1]));
          const auto text = texts.find(code);
          items.push_back({.code = code, .text = text == texts.end() ? "" : text->second});
        }
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return items;
}

// `content` with every glyph run that draws a sequence marked; none when
// no run does. `texts_of` gives the glyph texts of a font by its name.
template <class TextsOf>
std::optional<std::string> marked_content(const std::string& content, const Sequences& sequences,
                                          TextsOf texts_of) {
  QPDFTokenizer tokenizer;
  tokenizer.allowEOF();
  // Spaces and comments come back as tokens too, so that copying the raw values reproduces the
  // content. Without them "/F1 12 Tf" would come out as "/F112Tf".
  tokenizer.includeIgnorable();
  const auto source = std::make_shared<BufferInputSource>("content", content);
  std::string out;
  bool changed = false;
  std::string font;
  // The last name seen. Tf has its size between the font's name and the operator, so the name must
  // be remembered until Tf arrives.
  std::string name;
  // A TJ array is held until the operator after it is read: its members,
  // and its text as written with the spaces after it.
  std::optional<std::vector<QPDFTokenizer::Token>> array;
  bool array_closed = false;
  std::string array_text;
  for (;;) {
    // The last argument lets a malformed token come back as a token instead of an exception, and
    // it is copied like the others.
    const QPDFTokenizer::Token token = tokenizer.readToken(source, "content", true);
    const auto type = token.getType();
    if (type == QPDFTokenizer::tt_eof) break;
    if (array && !array_closed) {
      array_text += token.getRawValue();
      if (type == QPDFTokenizer::tt_array_close)
        array_closed = true;
      else
        array->push_back(token);
      continue;
    }
    if (array) {
      if (type == QPDFTokenizer::tt_space) {
        array_text += token.getRawValue();
        continue;
      }
      std::optional<std::string> marked;
      if (type == QPDFTokenizer::tt_word && token.getValue() == "TJ") {
        if (const auto items = items_of(*array, texts_of(font)))
          marked = marked_show(*items, sequences);
      }
      changed = changed || marked.has_value();
      // The token after the array is written here too, whether or not it is TJ, so the loop moves
      // on without handling it again.
      out += marked ? *marked : array_text + token.getRawValue();
      array.reset();
      array_closed = false;
      array_text.clear();
      continue;
    }
    if (type == QPDFTokenizer::tt_array_open) {
      array.emplace();
      array_text = token.getRawValue();
      continue;
    }
    if (type == QPDFTokenizer::tt_name) name = token.getValue();
    if (type == QPDFTokenizer::tt_word && token.getValue() == "Tf") font = name;
    out += token.getRawValue();
  }
  if (array) return std::nullopt;  // an array left open: leave it all as it is
  if (!changed) return std::nullopt;
  return out;
}

}  // namespace

Sequences joined_sequences(std::string_view input) {
  Sequences out;
  // Spares most input the ICU iterator. These are the characters that joins() accepts; the two
  // lists must stay in step.
  if (input.find("\u200D") == std::string_view::npos &&
      input.find("\uFE0E") == std::string_view::npos &&
      input.find("\uFE0F") == std::string_view::npos)
    return out;
  UErrorCode status = U_ZERO_ERROR;
  const Breaks breaks(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
  // Over a UTF-8 UText the iterator's positions are byte offsets, so they can cut `input`
  // directly.
  const Text text(
      utext_openUTF8(nullptr, input.data(), static_cast<int64_t>(input.size()), &status));
  if (U_SUCCESS(status)) ubrk_setUText(breaks.get(), text.get(), &status);
  if (U_FAILURE(status)) return out;
  // Erased only after the scan: if an entry went at its first conflict, a later occurrence would
  // put it back.
  std::set<std::string> ambiguous;
  std::string bare;  // the input without its sequences
  for (int32_t from = ubrk_first(breaks.get()), to = ubrk_next(breaks.get()); to != UBRK_DONE;
       from = to, to = ubrk_next(breaks.get())) {
    const std::string_view cluster =
        input.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    std::string drawn;
    bool joined = false;
    for (std::size_t at = 0; at < cluster.size();) {
      const text::Decoded decoded = text::decode_at(cluster, at);
      joined = joined || joins(decoded.character);
      if (!u_hasBinaryProperty(static_cast<UChar32>(decoded.character),
                               UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
        drawn.append(cluster.substr(at, decoded.length));
      at += decoded.length;
    }
    if (!joined) {
      bare.append(cluster);
      continue;
    }
    // The line break stands in for the sequence, so that the letters on either side do not meet
    // and look like another sequence typed bare.
    bare += '\n';
    if (drawn.empty()) continue;
    const auto [entry, added] = out.emplace(drawn, cluster);
    // U+2615 followed by U+FE0E and by U+FE0F draws the same letter, so with both in the input
    // neither is kept.
    if (!added && entry->second != cluster) ambiguous.insert(drawn);
  }
  for (const auto& [drawn, typed] : out) {
    // For "❤️ or ❤" the bare text is a line break, " or " and the plain heart; the heart is found
    // there, so its entry goes.
    if (bare.find(drawn) != std::string::npos) ambiguous.insert(drawn);
  }
  for (const std::string& drawn : ambiguous) out.erase(drawn);
  return out;
}

namespace {

bool mark(QPDF& document, const Sequences& sequences) {
  // Glyph texts by the map's object, so that a font shared by many pages is parsed once.
  // References into a std::map survive later insertions, which texts_of relies on.
  std::map<QPDFObjGen, GlyphTexts> read;
  bool changed = false;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
    // getAttribute also finds resources inherited from the page tree.
    QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
    const auto texts_of = [&](const std::string& name) -> const GlyphTexts& {
      // Static because a reference to it is returned. With no texts, no glyph of the font can
      // match.
      static const GlyphTexts none;
      if (!fonts.isDictionary()) return none;
      QPDFObjectHandle font = fonts.getKey(name);
      QPDFObjectHandle map = font.isDictionary() ? font.getKey("/ToUnicode") : font;
      if (!map.isStream()) return none;
      const auto known = read.find(map.getObjGen());
      if (known != read.end()) return known->second;
      const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
      return read
          .emplace(map.getObjGen(),
                   glyph_texts(std::string_view(reinterpret_cast<const char*>(data->getBuffer()),
                                                data->getSize())))
          .first->second;
    };
    Pl_Buffer buffer("contents");
    // Joins the page's content streams into one, which is why a single new stream can replace
    // /Contents below.
    page.pipeContents(&buffer);
    const std::unique_ptr<Buffer> bytes(buffer.getBuffer());
    const std::string content(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
    const std::optional<std::string> marked = marked_content(content, sequences, texts_of);
    if (!marked) continue;
    page.getObjectHandle().replaceKey("/Contents", QPDFObjectHandle::newStream(&document, *marked));
    changed = true;
  }
  return changed;
}

}  // namespace

std::expected<Bytes, PdfError> with_whole_sequences(Bytes pdf, std::string_view input) {
  const Sequences sequences = joined_sequences(input);
  // With nothing to mark, the bytes go back without being parsed.
  if (sequences.empty()) return pdf;
  return mended_pdf(std::move(pdf), [&](QPDF& document) { return mark(document, sequences); });
}

bool mark_whole_sequences(QPDF& document, std::string_view input) {
  const Sequences sequences = joined_sequences(input);
  return !sequences.empty() && mark(document, sequences);
}

}  // namespace kelvo::pdf
