#include "pdf/engine/copied_text.hpp"

#include "core/text/utf8.hpp"
#include "pdf/fonts/fallback_font_files.hpp"
#include "pdf/fonts/harfbuzz_handles.hpp"
#include "pdf/testing/characters_report.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <gtest/gtest.h>
#include <hb-ot.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {
namespace {

std::string map_of(std::string_view entries) {
  return "1 begincodespacerange\n<0000> <ffff>\nendcodespacerange\n2 beginbfchar\n" +
         std::string(entries) + "\nendbfchar\nendcmap\n";
}

TEST(CopiedText, PresentationFormsAndCanonicalTwinsCopyAsTheLettersTyped) {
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
      // CJK compatibility ideographs, in the BMP and past it, copy as the
      // unified ideographs a CJK face draws with the same glyph; so does
      // the ohm sign as omega.
      {"<0020> <F98E>\n<0021> <F9B2>", "<0020> <5E74>\n<0021> <96F6>"},
      {"<0022> <D87EDC00>", "<0022> <4E3D>"},
      {"<0023> <2126>", "<0023> <03A9>"},
      // Letters already typed; a Latin ligature the engine gave its text; a
      // unified ideograph inside the compatibility block; a letter whose
      // canonical form is two characters, and a precomposed one.
      {"<0003> <0041>\n<0004> <0645>", std::nullopt},
      {"<0005> <00660069>", std::nullopt},
      {"<0006> <FA0E>\n<0007> <5E74>", std::nullopt},
      {"<0008> <0958>\n<0009> <00E9>", std::nullopt},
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

// The letters of the CJK face the font lists name.
std::set<char32_t> cjk_letters() {
  for (const std::string_view file : fallback_font_files) {
    if (!file.ends_with("/NotoSansCJK-Regular.ttc")) continue;
    const harfbuzz::Blob blob(hb_blob_create_from_file(std::string(file).c_str()));
    for (unsigned index = 0; index < hb_face_count(blob.get()); ++index) {
      const harfbuzz::Face face(hb_face_create(blob.get(), index));
      std::array<char, 256> name{};
      auto size = static_cast<unsigned>(name.size());
      hb_ot_name_get_utf8(face.get(), HB_OT_NAME_ID_FONT_FAMILY, HB_LANGUAGE_INVALID, &size,
                          name.data());
      if (std::string_view(name.data(), size) != "Noto Sans CJK SC") continue;
      const harfbuzz::Set letters(hb_set_create());
      hb_face_collect_unicodes(face.get(), letters.get());
      std::set<char32_t> out;
      for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(letters.get(), &c);) out.insert(c);
      return out;
    }
  }
  return {};
}

// Every unified ideograph that has a compatibility twin, printed in a real
// document through the CJK fallback face, copies as itself and never as
// its twin ("年", not U+F98E), as `pdftotext` reads it; those the face
// lacks print as blank boxes.
TEST(CopiedText, EveryIdeographWithACompatibilityTwinCopiesAsTyped) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  ASSERT_TRUE(U_SUCCESS(status));
  const std::set<char32_t> held = cjk_letters();
  std::set<char32_t> twinned;
  for (const auto& [first, last] :
       {std::pair<char32_t, char32_t>{0xF900, 0xFAFF}, {0x2F800, 0x2FA1F}}) {
    for (char32_t c = first; c <= last; ++c) {
      const icu::UnicodeString unified =
          nfc->normalize(icu::UnicodeString(static_cast<UChar32>(c)), status);
      const auto letter = static_cast<char32_t>(unified.char32At(0));
      if (unified.countChar32() == 1 && letter != c && held.contains(letter))
        twinned.insert(letter);
    }
  }
  ASSERT_TRUE(U_SUCCESS(status));
  ASSERT_GT(twinned.size(), 750U);
  // Thirty ideographs a row, as a character's name.
  std::vector<std::string> names(1);
  for (const char32_t c : twinned) {
    if (names.back().size() >= 90) names.emplace_back();
    text::append_utf8(names.back(), c);
  }
  const dood::DoodReport report = testing::characters_report(names);
  const auto pdf = dood::render_dood_with_options("dood.typ", report, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const std::string copied = testing::check_pdf(*pdf, "copied-ideographs").text;
  std::set<char32_t> found;
  for (std::size_t at = 0; at < copied.size();) {
    const text::Decoded decoded = text::decode_at(copied, at);
    found.insert(decoded.character);
    at += decoded.length;
  }
  std::string as_twin;
  std::string missing;
  for (const char32_t c : found) {
    if ((c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FA1F))
      text::append_utf8(as_twin, c);
  }
  for (const char32_t c : twinned) {
    if (!found.contains(c)) text::append_utf8(missing, c);
  }
  EXPECT_EQ(as_twin, "") << "ideographs copied as their compatibility twins";
  EXPECT_EQ(missing, "") << "of " << twinned.size() << " ideographs, not copied as typed";
}

}  // namespace
}  // namespace kelvo::pdf
