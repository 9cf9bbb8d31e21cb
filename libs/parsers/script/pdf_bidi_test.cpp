/*
 * Runs in_typed_order over small lines laid out by hand and compares the items it returns with the
 * expected ones, the fields that play no part being held equal.
 */
#include "parsers/script/pdf_bidi.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::parsers::pdf {
namespace {

TextItem word(std::string text, float x, float width) {
  return {.text = std::move(text), .page = 0, .x = x, .width = width, .rotation = 0, .line_y = 700};
}

// The pointers refer into `line`, which outlives the call. With a join gap of 18, words 3 apart
// can share a run, while the columns, 300 - (100 + 15) = 185 apart, cannot.
std::vector<TextItem> typed(const std::vector<TextItem>& line) {
  std::vector<const TextItem*> pointers;
  for (const TextItem& item : line) pointers.push_back(&item);
  return in_typed_order(pointers, 18);
}

TEST(PdfBidi, RightToLeftWordsComeBackInTheOrderTyped) {
  struct Case {
    const char* what;
    std::vector<TextItem> line;  // as extracted: left to right, letters too
    std::vector<TextItem> typed;
  };
  // The Arabic words stand 133 - (100 + 30) = 3 apart, so a space parts them, and their box is 133
  // + 20 - 100 = 53 wide. The pieces of one word stand 110 - (100 + 10) = 0 apart and get no
  // space.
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
  };
  for (const Case& c : cases) EXPECT_EQ(typed(c.line), c.typed) << c.what;
}

}  // namespace
}  // namespace kelvo::parsers::pdf
