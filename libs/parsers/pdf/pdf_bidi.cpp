#include "parsers/pdf/pdf_bidi.hpp"

#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"
#include "parsers/pdf/pdf_marks.hpp"

#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kelvo::parsers::pdf {
namespace {

bool holds_right_to_left(std::string_view text) {
  return !text::each_character(text,
                               [](char32_t c) { return c < 0x80 || !text::is_right_to_left(c); });
}

// The text in typed order when `visual` was set as a paragraph of `level`
// (UBIDI_LTR or UBIDI_RTL), brackets of right-to-left runs mirrored back.
std::optional<icu::UnicodeString> reordered(const icu::UnicodeString& visual, UBiDiLevel level) {
  const std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), ubidi_close);
  if (!bidi) return std::nullopt;
  ubidi_setReorderingMode(bidi.get(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
  UErrorCode status = U_ZERO_ERROR;
  ubidi_setPara(bidi.get(), visual.getBuffer(), visual.length(), level, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString typed;
  // Mirroring keeps the length; the room past it is the writer's margin.
  const int32_t capacity = visual.length() + 1;
  const int32_t length = ubidi_writeReordered(bidi.get(), typed.getBuffer(capacity), capacity,
                                              UBIDI_DO_MIRRORING, &status);
  typed.releaseBuffer(U_SUCCESS(status) ? length : 0);
  if (U_FAILURE(status) || typed.length() != visual.length()) return std::nullopt;
  return typed;
}

// Typed text never opens on a full stop, comma, question mark and the like.
bool opens_on_terminal_mark(const icu::UnicodeString& text) {
  for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1)) {
    const UChar32 c = text.char32At(at);
    if (u_isUWhiteSpace(c)) continue;
    return u_hasBinaryProperty(c, UCHAR_TERMINAL_PUNCTUATION) != 0;
  }
  return false;
}

// Typed text puts a full stop, comma or question mark after the word it
// ends, never at the start of a word before its letters: ".O.S" in
// "(.O.S)" and "。你好" are drawn order.
bool opens_a_word_on_terminal_mark(const icu::UnicodeString& text) {
  bool word_start = true;
  for (int32_t at = 0; at < text.length();) {
    const UChar32 c = text.char32At(at);
    const int32_t next = text.moveIndex32(at, 1);
    if (word_start && u_hasBinaryProperty(c, UCHAR_TERMINAL_PUNCTUATION) != 0 &&
        next < text.length() && u_isalpha(text.char32At(next)) != 0) {
      return true;
    }
    const auto type = static_cast<UCharCategory>(u_charType(c));
    word_start = u_isUWhiteSpace(c) || type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
    at = next;
  }
  return false;
}

// Whether the first letter with a direction has the one of `level`.
bool opens_in_direction(const icu::UnicodeString& text, UBiDiLevel level) {
  for (int32_t at = 0; at < text.length(); at = text.moveIndex32(at, 1)) {
    const UChar32 c = text.char32At(at);
    if (text::is_right_to_left(static_cast<char32_t>(c))) return level == UBIDI_RTL;
    if (u_charDirection(c) == U_LEFT_TO_RIGHT) return level == UBIDI_LTR;
  }
  return false;
}

icu::UnicodeString typed_text(const icu::UnicodeString& visual) {
  const std::optional<icu::UnicodeString> ltr = reordered(visual, UBIDI_LTR);
  const std::optional<icu::UnicodeString> rtl = reordered(visual, UBIDI_RTL);
  if (!ltr || !rtl) return ltr ? *ltr : visual;
  const bool ltr_opens_badly = opens_on_terminal_mark(*ltr);
  if (ltr_opens_badly != opens_on_terminal_mark(*rtl)) return ltr_opens_badly ? *rtl : *ltr;
  const bool ltr_misplaces = opens_a_word_on_terminal_mark(*ltr);
  if (ltr_misplaces != opens_a_word_on_terminal_mark(*rtl)) return ltr_misplaces ? *rtl : *ltr;
  const bool only_rtl_agrees =
      opens_in_direction(*rtl, UBIDI_RTL) && !opens_in_direction(*ltr, UBIDI_LTR);
  return only_rtl_agrees ? *rtl : *ltr;
}

bool is_presentation_form(char16_t unit) {
  return (unit >= 0xFB50 && unit <= 0xFDFF) || (unit >= 0xFE70 && unit <= 0xFEFF);
}

// `text` with the Arabic presentation forms some fonts map their shaped
// glyphs to ("ﻣ", "ﻻ") replaced by the letters they stand for ("م", "لا").
std::string with_letters(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  icu::UnicodeString letters;
  for (int32_t at = 0; at < text.length() && U_SUCCESS(status); ++at) {
    const icu::UnicodeString unit(text.charAt(at));
    letters += is_presentation_form(text.charAt(at)) ? nfkc->normalize(unit, status) : unit;
  }
  std::string out;
  (U_SUCCESS(status) ? letters : text).toUTF8String(out);
  return out;
}

bool holds_presentation_form(const icu::UnicodeString& text) {
  for (int32_t at = 0; at < text.length(); ++at)
    if (is_presentation_form(text.charAt(at))) return true;
  return false;
}

// A run with no right-to-left letter in the typed order: as drawn, unless
// it reads as drawn order and set right to left it does not. That is the
// wrapped line of a right-to-left paragraph, its Chinese or Latin words in
// place and the marks after them drawn at their left ("😀 。你好，朋友").
icu::UnicodeString typed_left_to_right(const icu::UnicodeString& visual) {
  if (!opens_a_word_on_terminal_mark(visual)) return visual;
  const std::optional<icu::UnicodeString> rtl = reordered(visual, UBIDI_RTL);
  return rtl && !opens_a_word_on_terminal_mark(*rtl) ? *rtl : visual;
}

// The items of one run, none more than the join gap from the next, into
// `out` in typed order.
void add_typed(std::vector<TextItem>& out, std::span<const TextItem* const> run) {
  const bool right_to_left = std::ranges::any_of(
      run, [](const TextItem* item) { return holds_right_to_left(item->text); });
  // The run as printed, a space where a gap parts two pieces, and where
  // each piece lies in it.
  icu::UnicodeString visual;
  std::vector<int32_t> starts;
  std::vector<int32_t> ends;
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (i > 0 && run[i]->x - (run[i - 1]->x + run[i - 1]->width) > line_tolerance) visual += u' ';
    starts.push_back(visual.length());
    visual += icu::UnicodeString::fromUTF8(run[i]->text);
    ends.push_back(visual.length());
  }
  const icu::UnicodeString typed = right_to_left ? typed_text(visual) : typed_left_to_right(visual);
  if (!right_to_left && typed == visual) {
    for (const TextItem* item : run) out.push_back(*item);
    return;
  }
  const int32_t length = visual.length();
  int32_t same_front = 0;
  while (same_front < length && visual[same_front] == typed[same_front]) ++same_front;
  int32_t same_back = 0;
  while (same_back < length - same_front &&
         visual[length - 1 - same_back] == typed[length - 1 - same_back]) {
    ++same_back;
  }
  // Pieces that read the same either way stay pieces: a scene number, a
  // cue's extension.
  std::size_t front = 0;
  while (front < run.size() && ends[front] <= same_front) ++front;
  std::size_t back = run.size();
  while (back > front && starts[back - 1] >= length - same_back) --back;
  const auto kept = [&](std::size_t i) {
    out.push_back(*run[i]);
    const icu::UnicodeString text(visual, starts[i], ends[i] - starts[i]);
    if (holds_presentation_form(text)) out.back().text = with_letters(text);
  };
  for (std::size_t i = 0; i < front; ++i) kept(i);
  if (front < back) {
    const int32_t from = front == 0 ? 0 : ends[front - 1];
    const int32_t to = back == run.size() ? length : starts[back];
    TextItem merged = *run[front];
    merged.text = with_letters(icu::UnicodeString(typed, from, to - from).trim());
    float right = merged.x + merged.width;
    for (std::size_t i = front; i < back; ++i) right = std::max(right, run[i]->x + run[i]->width);
    merged.width = right - merged.x;
    out.push_back(std::move(merged));
  }
  for (std::size_t i = back; i < run.size(); ++i) kept(i);
}

}  // namespace

std::vector<TextItem> in_typed_order(std::span<const TextItem* const> line, float join_gap) {
  std::vector<TextItem> out;
  out.reserve(line.size());
  for (std::size_t first = 0; first < line.size();) {
    std::size_t end = first + 1;
    while (end < line.size() &&
           line[end]->x - (line[end - 1]->x + line[end - 1]->width) <= join_gap)
      ++end;
    add_typed(out, line.subspan(first, end - first));
    first = end;
  }
  return out;
}

}  // namespace kelvo::parsers::pdf
