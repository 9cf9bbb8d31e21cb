#include "pdf/engine/copied_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::pdf {
namespace {

std::string map_of(std::string_view entries) {
  return "1 begincodespacerange\n<0000> <ffff>\nendcodespacerange\n2 beginbfchar\n" +
         std::string(entries) + "\nendbfchar\nendcmap\n";
}

TEST(CopiedText, PresentationFormsCopyAsTheLettersTheyStandFor) {
  struct Case {
    std::string_view entries;
    std::optional<std::string_view> mended;
  };
  const Case cases[] = {
      // Arabic contextual forms; a lam-alef ligature and a Hebrew letter
      // with its dot, their letters as drawn, right to left.
      {"<0303> <FEE3>\n<00D7> <FEAA>", "<0303> <0645>\n<00D7> <062F>"},
      {"<0010> <FEFB>", "<0010> <06270644>"},
      {"<0011> <fef7>", "<0011> <06230644>"},
      {"<0012> <FB2A>", "<0012> <05C105E9>"},
      // Only the presentation form of a longer text changes.
      {"<0013> <0041FEE3>", "<0013> <00410645>"},
      // Letters already typed, and a Latin ligature the engine gave its text.
      {"<0003> <0041>\n<0004> <0645>", std::nullopt},
      {"<0005> <00660069>", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> mended = with_typed_letters(map_of(c.entries));
    if (!c.mended) {
      EXPECT_EQ(mended, std::nullopt) << c.entries;
    } else {
      EXPECT_EQ(mended, map_of(*c.mended)) << c.entries;
    }
  }
}

TEST(CopiedText, RangesAndEverythingElseAreKept) {
  const std::string map =
      "1 beginbfrange\n<0001> <0002> <FEE3>\nendbfrange\n1 beginbfchar\n<0003> <FEE3>\n"
      "endbfchar\nendcmap\n";
  EXPECT_EQ(with_typed_letters(map),
            "1 beginbfrange\n<0001> <0002> <FEE3>\nendbfrange\n1 beginbfchar\n<0003> <0645>\n"
            "endbfchar\nendcmap\n");
  // A section that does not hold pairs of hex strings is left alone.
  EXPECT_EQ(with_typed_letters("1 beginbfchar\n<0003> /space\nendbfchar\n"), std::nullopt);
}

}  // namespace
}  // namespace kelvo::pdf
