/*
 * Feeds rows of positioned text pieces, given as a page shows them, through in_typed_order and
 * compares the pieces that come out with those expected. One helper builds a piece from its text,
 * left edge and width; the other turns a row into the pointers the function takes. The rows cover
 * runs put back in typed order, runs left as drawn and runs parted by a wide gap. Positions count
 * as much as text, since a merged piece must span the pieces it replaces.
 */
#include "parsers/pdf/pdf_bidi.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::pdf {
namespace {

// Page, rotation and line height are the same for every piece: a merged piece copies them from its
// leftmost piece and changes only text and width.
TextItem word(std::string text, float x, float width) {
  return {.text = std::move(text), .page = 0, .x = x, .width = width, .rotation = 0, .line_y = 700};
}

// The pointers refer to the caller's items, so the loop must bind by reference: the address of a
// loop copy would dangle before the call.
std::vector<TextItem> typed(const std::vector<TextItem>& line) {
  std::vector<const TextItem*> pointers;
  for (const TextItem& item : line) pointers.push_back(&item);
  // With 18 as the join gap, columns ending at 115 and starting at 300 form two runs, each
  // reordered alone.
  return in_typed_order(pointers, 18);
}

TEST(PdfBidi, RightToLeftWordsComeBackInTheOrderTyped) {
  struct Case {
    const char* what;
    std::vector<TextItem> line;  // as extracted: left to right, letters too, as drawn
    // A merged piece starts at its leftmost x and reaches the furthest right edge: pieces from 108
    // to 161 + 30 = 191 give a width of 83.
    std::vector<TextItem> typed;
  };
  // Gaps inside a run decide the spaces: 130 to 133 puts one between two words, while 110 to 110
  // joins the letters into one word.
  const Case cases[] = {
      {"left to right only",
       {word("MAYA", 10, 30), word("(V.O.)", 44, 40)},
       {word("MAYA", 10, 30), word("(V.O.)", 44, 40)}},
      {"two Arabic words",
       {word("دمحألا", 100, 30), word("دمحم", 133, 20)},
       {word("محمد الأحمد", 100, 53)}},
      {"punctuation between Hebrew words",
       {word("ןהכ", 100, 15), word("·", 118, 3), word("לעי", 124, 14)},
       {word("יעל · כהן", 100, 38)}},
      {"a cue's extension after it",
       {word("דוד", 100, 15), word("(CONT'D)", 118, 50)},
       {word("דוד", 100, 15), word("(CONT'D)", 118, 50)}},
      {"pieces of one word printed apart by nothing",
       {word("דמ", 100, 10), word("חמ", 110, 10)},
       {word("מחמד", 100, 20)}},
      {"two columns stay apart",
       {word("דוד", 100, 15), word("לעי", 300, 14)},
       {word("דוד", 100, 15), word("יעל", 300, 14)}},
      {"a Hebrew sentence set left to right keeps its full stop at its end",
       {word("םלוע", 72, 25), word("םולש.", 104, 34)},
       {word("שלום עולם.", 72, 66)}},
      {"and set right to left",
       {word(".םלוע", 474, 32), word("םולש", 513, 27)},
       {word("שלום עולם.", 474, 66)}},
      {"Arabic set right to left, its brackets and question mark in place",
       {word("؟كلاح", 379, 30), word("فيك", 416, 22), word("(ال)", 446, 21),
        word("،ملاعلاب", 474, 34), word("ابحرم", 515, 25)},
       {word("مرحبا بالعالم، (لا) كيف حالك؟", 379, 161)}},
      {"Hebrew and a number inside a left-to-right sentence",
       {word("Café", 72, 29), word("םינש", 108, 25), word("12", 140, 14), word("םייח,", 161, 30),
        word("and", 199, 22), word("more.", 227, 36)},
       {word("Café", 72, 29), word("חיים 12 שנים,", 108, 83), word("and", 199, 22),
        word("more.", 227, 36)}},
      {"a title in five scripts",
       {word("Ζωή", 72, 21), word("·", 101, 7), word("生命", 115, 24), word("·", 146, 7),
        word("םייח", 160, 23), word("·", 190, 7), word("ةايح", 204, 20), word("🎬", 231, 10),
        word("Café", 248, 29)},
       {word("Ζωή", 72, 21), word("·", 101, 7), word("生命", 115, 24), word("·", 146, 7),
        word("حياة · חיים", 160, 64), word("🎬", 231, 10), word("Café", 248, 29)}},
      {"English quoted in a Hebrew sentence set right to left",
       {word(".אציו", 356, 28), word("”hello", 392, 43), word("world“", 442, 43),
        word("רמא", 492, 22), word("אוה", 521, 19)},
       {word("הוא אמר “hello world” ויצא.", 356, 184)}},
      {"a Hebrew cue with its extension set right to left",
       {word("(.O.S)", 100, 43), word("לעי", 150, 22)},
       {word("יעל (O.S.)", 100, 72)}},
      {"an Arabic one",
       {word("(.V.O)", 100, 43), word("دمحم", 150, 25)},
       {word("محمد (V.O.)", 100, 75)}},
      {"the wrapped line of a right-to-left speech holding no right-to-left letter",
       {word("😀", 100, 12), word("。你好，朋友", 119, 72)},
       {word("你好，朋友。 😀", 100, 91)}},
      {"a line opening on an ellipsis stays as drawn",
       {word("...and", 100, 43), word("then.", 150, 36)},
       {word("...and", 100, 43), word("then.", 150, 36)}},
      {"a scene number each side of a Hebrew heading",
       {word("12", 72, 14), word("INT.", 108, 29), word("תיב", 144, 22), word("-", 173, 7),
        word("DAY", 187, 22), word("12", 216, 14)},
       {word("12", 72, 14), word("INT.", 108, 29), word("בית", 144, 22), word("-", 173, 7),
        word("DAY", 187, 22), word("12", 216, 14)}},
  };
  // The row's description is printed on a mismatch, and the remaining rows still run.
  for (const Case& c : cases) EXPECT_EQ(typed(c.line), c.typed) << c.what;
}

}  // namespace
}  // namespace kelvo::parsers::pdf
