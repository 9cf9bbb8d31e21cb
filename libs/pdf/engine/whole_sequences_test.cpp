#include "pdf/engine/whole_sequences.hpp"

#include "pdf/testing/characters_report.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {
namespace {

TEST(WholeSequences, ASequenceIsKnownByTheLettersDrawnForIt) {
  struct Case {
    std::string_view input;
    std::map<std::string, std::string> sequences;
  };
  const Case cases[] = {
      {"Wet pier", {}},
      {"👨‍👩‍👧 at the pier", {{"👨👩👧", "👨‍👩‍👧"}}},
      {"🏳️‍🌈 and ☕️, ☕️", {{"🏳🌈", "🏳️‍🌈"}, {"☕", "☕️"}}},
      // Typed bare too: the glyphs cannot tell which was typed.
      {"❤️ or ❤", {}},
      {"👨‍👩‍👧 beside 👨👩👧", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(joined_sequences(c.input), c.sequences) << c.input;
}

// Printed in a real document, each sequence copies whole, joiners and
// selectors kept, as `pdftotext` reads it; the file stays valid.
TEST(WholeSequences, AFamilyAFlagAndASelectedEmojiCopyAsTyped) {
  const std::vector<std::string> typed{"FAMILY 👨‍👩‍👧", "PRIDE 🏳️‍🌈",
                                       "CAFÉ ☕️", "LOVE ❤️"};
  const dood::DoodReport report = testing::characters_report(typed);
  const auto pdf = dood::render_dood_with_options("dood.typ", report, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const std::string copied = testing::check_pdf(*pdf, "whole-sequences").text;
  for (const std::string& name : typed)
    EXPECT_NE(copied.find(name), std::string::npos) << name << " is not copied as typed:\n"
                                                    << copied;
}

}  // namespace
}  // namespace kelvo::pdf
