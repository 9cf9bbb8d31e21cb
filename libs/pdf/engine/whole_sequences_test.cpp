#include "pdf/engine/whole_sequences.hpp"

#include "pdf/dood/dood.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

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
  const std::string_view typed[] = {"FAMILY 👨‍👩‍👧", "PRIDE 🏳️‍🌈", "CAFÉ ☕️", "LOVE ❤️"};
  dood::DoodReport report{.production = "Tide",
                          .days = {{.day = 1, .date = "Monday, March 3, 2025", .short_date = "Mar 3"}},
                          .rows = {},
                          .revision = {.label = {}, .color = "#ECE9E1"}};
  for (const std::string_view name : typed) {
    report.rows.push_back({.id = std::to_string(report.rows.size() + 1),
                           .character = std::string(name),
                           .actor = {},
                           .codes = {"SW"},
                           .work = 1,
                           .hold = 0,
                           .total = 1});
  }
  const auto pdf = dood::render_dood_with_options("dood.typ", report, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const std::string copied = testing::check_pdf(*pdf, "whole-sequences").text;
  for (const std::string_view name : typed)
    EXPECT_NE(copied.find(name), std::string::npos) << name << " is not copied as typed:\n" << copied;
}

}  // namespace
}  // namespace kelvo::pdf
