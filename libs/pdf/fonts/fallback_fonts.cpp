#include "pdf/fonts/fallback_fonts.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/utf8.hpp"
#include "pdf/embedded.hpp"
#include "pdf/fonts/fallback_font_files.hpp"
#include "pdf/fonts/harfbuzz_handles.hpp"

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <bitset>
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kelvo::pdf {
namespace {

using harfbuzz::Blob;
using harfbuzz::Face;
using harfbuzz::Set;
using harfbuzz::SubsetInput;
using Breaks = std::unique_ptr<UBreakIterator, harfbuzz::Destroy<ubrk_close>>;

Set new_set() { return Set(hb_set_create()); }

// The family the engine knows a face by: the typographic family when the
// face names one ("Hanken Grotesk" for its Medium), else the family.
std::string family_name(hb_face_t* face) {
  for (const hb_ot_name_id_t id : {HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY, HB_OT_NAME_ID_FONT_FAMILY}) {
    std::array<char, 256> text{};
    auto size = static_cast<unsigned>(text.size());
    if (hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &size, text.data()) > 0)
      return {text.data(), size};
  }
  return {};
}

// Joiners, selectors and the like print nothing: the engine hides them
// when a font lacks them. Control characters are never set as glyphs.
bool prints(char32_t c) {
  return !u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
         u_charType(static_cast<UChar32>(c)) != U_CONTROL_CHAR;
}

// The big-endian number of `size` bytes at `at` of `bytes`, if there.
std::optional<std::uint32_t> read_number(std::string_view bytes, std::size_t at, std::size_t size) {
  if (at > bytes.size() || bytes.size() - at < size) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value = value << 8U | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Of the CFF INDEX at `at`: its entry count, the start and end of its
// first entry, and where the INDEX ends.
struct CffIndex {
  std::uint32_t count = 0;
  std::size_t first_start = 0;
  std::size_t first_end = 0;
  std::size_t end = 0;
};

std::optional<CffIndex> read_index(std::string_view cff, std::size_t at) {
  const auto count = read_number(cff, at, 2);
  if (!count) return std::nullopt;
  if (*count == 0) return CffIndex{.count = 0, .first_start = 0, .first_end = 0, .end = at + 2};
  const auto size = read_number(cff, at + 2, 1);
  if (!size || *size < 1 || *size > 4) return std::nullopt;
  const std::size_t offsets = at + 3;
  const std::size_t data = offsets + (*count + 1) * *size - 1;
  const auto first = read_number(cff, offsets, *size);
  const auto second = read_number(cff, offsets + *size, *size);
  const auto last = read_number(cff, offsets + *count * *size, *size);
  if (!first || !second || !last) return std::nullopt;
  return CffIndex{.count = *count,
                  .first_start = data + *first,
                  .first_end = data + *second,
                  .end = data + *last};
}

// The first operand of each operator of the CFF DICT `dict` (two-byte
// operators as 1200 + their second byte).
std::map<unsigned, std::int64_t> read_dict(std::string_view dict) {
  std::map<unsigned, std::int64_t> out;
  std::optional<std::int64_t> first;
  for (std::size_t at = 0; at < dict.size();) {
    const auto byte = static_cast<unsigned char>(dict[at]);
    std::optional<std::int64_t> operand;
    if (byte <= 21) {
      const unsigned op = byte == 12 && at + 1 < dict.size()
                              ? 1200U + static_cast<unsigned char>(dict[at + 1])
                              : byte;
      at += byte == 12 ? 2 : 1;
      out[op] = first.value_or(0);
      first.reset();
      continue;
    }
    if (byte == 28 || byte == 29) {
      const std::size_t size = byte == 28 ? 2 : 4;
      const auto value = read_number(dict, at + 1, size);
      if (!value) break;
      operand = byte == 28 ? static_cast<std::int16_t>(*value) : static_cast<std::int32_t>(*value);
      at += 1 + size;
    } else if (byte == 30) {  // a real, never an offset or a count
      for (++at; at < dict.size(); ++at) {
        const auto nibbles = static_cast<unsigned char>(dict[at]);
        if ((nibbles & 0xFU) == 0xFU || (nibbles >> 4U) == 0xFU) break;
      }
      ++at;
      operand = 0;
    } else if (byte <= 246) {
      operand = byte - 139;
      ++at;
    } else if (byte <= 254 && at + 1 < dict.size()) {
      const int second = static_cast<unsigned char>(dict[at + 1]);
      operand =
          byte <= 250 ? (byte - 247) * 256 + second + 108 : -(byte - 251) * 256 - second - 108;
      at += 2;
    } else {
      break;
    }
    if (!first) first = operand;
  }
  return out;
}

// The engine numbers a CID-keyed face's glyphs by CID, as the installed
// faces have each glyph's CID equal to its number; a cut keeps the old CIDs
// on renumbered glyphs, which would leave the copied text pointing at
// glyphs that are not there. So each glyph of the cut's CFF table is given
// its own number as CID, in a charset written over the old one. False when
// `font` is not a CID-keyed CFF font as read.
bool number_cids_as_glyphs(std::string& font) {
  const std::string_view bytes(font);
  const auto tables = read_number(bytes, 4, 2);
  if (!tables) return false;
  for (std::size_t record = 12; record < 12 + std::size_t{*tables} * 16; record += 16) {
    const auto tag = read_number(bytes, record, 4);
    const auto offset = read_number(bytes, record + 8, 4);
    const auto length = read_number(bytes, record + 12, 4);
    if (!tag || !offset || !length) return false;
    if (*tag != HB_TAG('C', 'F', 'F', ' ')) continue;
    if (*offset > bytes.size() || bytes.size() - *offset < *length) return false;
    const std::string_view cff = bytes.substr(*offset, *length);
    const auto header_size = read_number(cff, 2, 1);
    const auto names = header_size ? read_index(cff, *header_size) : std::nullopt;
    const auto top = names ? read_index(cff, names->end) : std::nullopt;
    if (!top || top->count == 0 || top->first_end > cff.size()) return false;
    const auto dict = read_dict(cff.substr(top->first_start, top->first_end - top->first_start));
    constexpr unsigned ros = 1230;
    constexpr unsigned charset = 15;
    constexpr unsigned charstrings = 17;
    if (!dict.contains(ros) || !dict.contains(charset) || !dict.contains(charstrings)) return false;
    const auto glyphs = read_index(cff, static_cast<std::size_t>(dict.at(charstrings)));
    const auto at = static_cast<std::size_t>(dict.at(charset));
    if (!glyphs || glyphs->count < 2 || glyphs->count > 0xFFFF) return false;
    // CIDs 1 to count - 1 for glyphs 1 on (glyph 0 is always CID 0), in the
    // shortest form: one CID listed, one range with a one-byte length, or
    // with a two-byte one; the charset written before needed as many bytes.
    const std::uint32_t left = glyphs->count - 2;
    std::string identity;
    if (left == 0)
      identity = {'\0', '\0', '\1'};
    else if (left <= 0xFF)
      identity = {'\1', '\0', '\1', static_cast<char>(left)};
    else
      identity = {'\2', '\0', '\1', static_cast<char>(left >> 8U), static_cast<char>(left & 0xFFU)};
    if (at > cff.size() || cff.size() - at < identity.size()) return false;
    font.replace(*offset + at, identity.size(), identity);
    return true;
  }
  return false;
}

bool has_cff_outlines(hb_face_t* face) {
  const Blob table(hb_face_reference_table(face, HB_TAG('C', 'F', 'F', ' ')));
  return hb_blob_get_length(table.get()) > 0;
}

struct FontFace {
  std::string_view installed;  // the file; empty for an embedded font
  Face face;
  // An installed face with CFF outlines, the one kind the engine embeds
  // with its shared subroutines whole, is cut; a face the engine cuts well
  // itself is linked whole, so its documents come out as they always have.
  bool cut = false;
};

struct Family {
  std::string_view name;
  std::vector<FontFace> faces;
  Set in_some = new_set();   // letters some face holds
  Set in_every = new_set();  // letters every face holds

  [[nodiscard]] bool holds_every(const std::u32string& cluster) const {
    return std::ranges::all_of(
        cluster, [&](char32_t c) { return !prints(c) || hb_set_has(in_every.get(), c); });
  }
  [[nodiscard]] bool holds_any(const std::u32string& cluster) const {
    return std::ranges::any_of(
        cluster, [&](char32_t c) { return prints(c) && hb_set_has(in_some.get(), c); });
  }
};

// Per family (by index), the letters a compile may print in it.
using Letters = std::vector<Set>;

// "\u{a0}" in a template's source is the letter it prints.
std::string with_escapes_read(std::string_view source) {
  std::string out;
  constexpr std::string_view opening = "\\u{";
  for (std::size_t at = 0; at < source.size();) {
    const std::size_t escape = source.find(opening, at);
    const std::size_t close =
        escape == std::string_view::npos ? escape : source.find('}', escape + opening.size());
    if (close == std::string_view::npos) {
      out.append(source.substr(at));
      break;
    }
    out.append(source.substr(at, escape - at));
    std::uint32_t code = 0;
    const char* digits = source.data() + escape + opening.size();
    if (std::from_chars(digits, source.data() + close, code, 16).ptr == source.data() + close &&
        code <= 0x10FFFF)
      text::append_utf8(out, static_cast<char32_t>(code));
    at = close + 1;
  }
  return out;
}

// The text of template `main` and of every template it reads.
std::string template_text(std::string_view main) {
  std::string text;
  for (const embedded::File* file : embedded::templates_read_by(main))
    text += with_escapes_read(file->bytes);
  return text;
}

class Fonts {
 public:
  Fonts() {
    for (const auto& list : font_lists) {
      for (const std::string_view name : list) {
        if (std::ranges::none_of(families_, [&](const Family& f) { return f.name == name; }))
          families_.push_back(
              Family{.name = name, .faces = {}, .in_some = new_set(), .in_every = new_set()});
      }
    }
    for (const embedded::File& file : embedded::document_fonts()) {
      add_faces({}, Blob(hb_blob_create(file.bytes.data(), static_cast<unsigned>(file.bytes.size()),
                                        HB_MEMORY_MODE_READONLY, nullptr, nullptr)));
    }
    for (const std::string_view file : fallback_font_files)
      add_faces(file, Blob(hb_blob_create_from_file(std::string(file).c_str())));
    for (std::size_t list = 0; list < font_lists.size(); ++list) {
      for (std::size_t at = 0; at < font_lists[list].size(); ++at)
        lists_[list][at] = index_of(font_lists[list][at]);
    }
    // A character every list's first family holds cannot reach a fallback:
    // most of ASCII, which most text is, is passed over byte by byte.
    for (unsigned char c = 0; c < 0x80; ++c) {
      const std::u32string letter(1, c);
      plain_[c] = std::ranges::all_of(
          lists_, [&](const auto& list) { return families_[list[0]].holds_every(letter); });
    }
    for (const embedded::File& file : embedded::document_templates())
      template_letters_.emplace(file.name, letters_of(template_text(file.name)));
  }

  // What `text` may print in each family.
  [[nodiscard]] Letters letters_of(std::string_view text) const {
    Letters letters;
    for (std::size_t i = 0; i < families_.size(); ++i) letters.push_back(new_set());
    UErrorCode status = U_ZERO_ERROR;
    Breaks breaks(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    if (U_FAILURE(status)) breaks.reset();
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (plain(text[at])) continue;
      // A cluster reaches at most one character into plain text on either
      // side (a mark after "e", a sign that joins the digit after it).
      const std::size_t start = at == 0 ? 0 : at - 1;
      std::size_t end = at;
      while (end < text.size() && !plain(text[end])) ++end;
      at = end;
      end = std::min(end + 1, text.size());
      const std::string_view chunk = text.substr(start, end - start);
      for (const std::string& cased :
           {std::string(chunk), text::to_upper(chunk), text::to_lower(chunk)})
        route_clusters(cased, breaks.get(), letters);
    }
    return letters;
  }

  // The letters of `main` (its template's own text) and `input` together.
  [[nodiscard]] Letters letters_of(std::string_view main, std::string_view input) const {
    Letters letters = letters_of(input);
    if (const auto found = template_letters_.find(main); found != template_letters_.end()) {
      for (std::size_t i = 0; i < letters.size(); ++i)
        hb_set_union(letters[i].get(), found->second[i].get());
    }
    return letters;
  }

  [[nodiscard]] std::vector<FallbackFont> fonts_for(const Letters& letters) const {
    std::vector<FallbackFont> out;
    for (const std::string_view file : fallback_font_files) {
      for (std::size_t i = 0; i < families_.size(); ++i) {
        if (hb_set_is_empty(letters[i].get())) continue;
        for (const FontFace& face : families_[i].faces) {
          if (face.installed != file) continue;
          out.push_back({.installed = file,
                         .subset = face.cut ? cut(face, letters[i].get()) : std::string()});
        }
      }
    }
    return out;
  }

 private:
  [[nodiscard]] std::size_t index_of(std::string_view name) const {
    return static_cast<std::size_t>(std::ranges::find(families_, name, &Family::name) -
                                    families_.begin());
  }

  // Each face of `blob` whose family a list names; of an installed
  // collection, the first such face only (its cut is a file of its own).
  void add_faces(std::string_view installed, const Blob& blob) {
    const unsigned count = hb_face_count(blob.get());
    for (unsigned index = 0; index < count; ++index) {
      Face face(hb_face_create(blob.get(), index));
      hb_face_make_immutable(face.get());
      const std::string name = family_name(face.get());
      const auto family = std::ranges::find(families_, name, &Family::name);
      if (family == families_.end()) continue;
      const Set letters = new_set();
      hb_face_collect_unicodes(face.get(), letters.get());
      if (family->faces.empty())
        hb_set_union(family->in_every.get(), letters.get());
      else
        hb_set_intersect(family->in_every.get(), letters.get());
      hb_set_union(family->in_some.get(), letters.get());
      FontFace& added = family->faces.emplace_back(
          FontFace{.installed = installed, .face = std::move(face), .cut = false});
      if (installed.empty()) continue;
      added.cut = has_cff_outlines(added.face.get());
      return;
    }
  }

  [[nodiscard]] bool plain(char byte) const {
    const auto c = static_cast<unsigned char>(byte);
    return c < 0x80 && plain_[c];
  }

  // Without a break iterator, `text` is taken as one cluster: every family
  // that holds any of it is kept.
  void route_clusters(std::string_view text, UBreakIterator* breaks, Letters& letters) const {
    if (breaks == nullptr) {
      route(text, letters);
      return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    ubrk_setUText(breaks, utext, &status);
    if (U_FAILURE(status)) {
      route(text, letters);
    } else {
      for (int32_t from = ubrk_first(breaks), to = ubrk_next(breaks); to != UBRK_DONE;
           from = to, to = ubrk_next(breaks)) {
        route(text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
              letters);
      }
    }
    utext_close(utext);
  }

  // The engine tries a cluster in each family of a list in turn until one
  // holds all of it; each family tried that holds some of it may print it.
  void route(std::string_view text, Letters& letters) const {
    std::u32string cluster;
    for (std::size_t at = 0; at < text.size();) {
      const text::Decoded decoded = text::decode_at(text, at);
      cluster += decoded.character;
      at += decoded.length;
    }
    for (const auto& list : lists_) {
      if (families_[list[0]].holds_every(cluster)) continue;
      for (std::size_t at = 1; at < list.size(); ++at) {
        const Family& family = families_[list[at]];
        if (family.holds_any(cluster)) {
          for (const char32_t c : cluster) hb_set_add(letters[list[at]].get(), c);
        }
        if (family.holds_every(cluster)) break;
      }
    }
  }

  // `face` with only the glyphs of `letters` and those they may become
  // (every layout feature kept); empty when it cannot be cut. Its character
  // map holds only `letters`: the engine's copied text of a glyph is the
  // letter the map gives it, and the whole face's map gives a glyph drawn
  // for several letters the last of them (a compatibility ideograph for
  // its unified twin, "郎" for "郞"), not the one typed.
  static std::string cut(const FontFace& face, hb_set_t* letters) {
    const SubsetInput input(hb_subset_input_create_or_fail());
    if (!input) return {};
    hb_set_t* kept_letters = hb_subset_input_unicode_set(input.get());
    hb_set_union(kept_letters, letters);
    hb_set_t* features = hb_subset_input_set(input.get(), HB_SUBSET_SETS_LAYOUT_FEATURE_TAG);
    hb_set_clear(features);
    hb_set_invert(features);
    const Face subset(hb_subset_or_fail(face.face.get(), input.get()));
    if (!subset) return {};
    const Blob blob(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob.get(), &length);
    std::string font(data, length);
    return number_cids_as_glyphs(font) ? font : std::string();
  }

  std::vector<Family> families_;
  std::array<std::array<std::size_t, font_lists[0].size()>, font_lists.size()> lists_{};
  std::bitset<0x80> plain_;
  std::map<std::string_view, Letters> template_letters_;
};

const Fonts& fonts() {
  static const Fonts loaded;
  return loaded;
}

}  // namespace

std::vector<FallbackFont> fallback_fonts_for(std::string_view main, std::string_view input) {
  const Fonts& loaded = fonts();
  return loaded.fonts_for(loaded.letters_of(main, input));
}

}  // namespace kelvo::pdf
