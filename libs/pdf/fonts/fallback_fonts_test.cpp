/*
 * Checks the choice and cutting of fallback fonts against the font files installed on the machine.
 * Two tests ask fallback_fonts_for about made-up inputs: one compares the file names it returns,
 * the other shapes the same words with the cut and the whole face and compares the results. The
 * last typesets a small probe and reads its text back, so that font_lists in C++ and the lists in
 * the templates cannot drift apart.
 */
#include "pdf/fonts/fallback_fonts.hpp"

#include "pdf/engine/typesetter.hpp"
#include "pdf/fonts/fallback_font_files.hpp"
#include "pdf/fonts/harfbuzz_handles.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <hb-ot.h>
#include <hb.h>

#include <filesystem>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {
namespace {

// Only the last part of each path is kept, so the expectations hold wherever the fonts are
// installed; order and duplicates stay visible to the comparison.
std::vector<std::string> file_names(const std::vector<FallbackFont>& fonts) {
  std::vector<std::string> out;
  for (const FallbackFont& font : fonts)
    out.push_back(std::filesystem::path(font.installed).filename().string());
  return out;
}

TEST(FallbackFonts, ACompileGetsOnlyTheFamiliesItsLettersReach) {
  struct Case {
    std::string_view input;
    std::vector<std::string> files;
  };
  // Greek and Cyrillic get past the first family of both lists, so Noto Sans answers for one list
  // and Noto Sans Mono for the other. Arabic, Hebrew, CJK and Symbola stand in both lists, yet
  // each file is expected once.
  const std::vector<Case> cases{
      {R"({"name":"Ada Reyes","call":"06:30"})", {}},
      {R"({"name":"Zoë Ñúñez — “Café” · 2×3"})", {}},
      {R"({"name":"Γιώργος Олена"})",
       {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansMono-Regular.ttf"}},
      {R"({"name":"محمد الأحمد"})", {"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"}},
      {R"({"name":"יעל כהן"})", {"NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Bold.ttf"}},
      {R"({"name":"山田さくら 김민준 王小明"})",
       {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"}},
      {R"({"name":"Café ☕"})", {"Symbola_hint.ttf"}},
  };
  for (const Case& c : cases) {
    const auto fonts = fallback_fonts_for("call_sheet.typ", c.input);
    EXPECT_EQ(file_names(fonts), c.files) << c.input;
    // Only the CFF faces are cut; the engine cuts the TrueType ones itself.
    for (const FallbackFont& font : fonts)
      EXPECT_EQ(font.subset.empty(), !font.installed.ends_with(".ttc")) << font.installed;
  }
}

using harfbuzz::Blob;
using harfbuzz::Buffer;
using harfbuzz::Face;
using harfbuzz::Font;

// The face of `bytes` (a single font, or of a collection the face the
// font lists name).
Face face_of(hb_blob_t* blob, std::string_view family) {
  for (unsigned index = 0; index < hb_face_count(blob); ++index) {
    Face face(hb_face_create(blob, index));
    std::array<char, 256> name{};
    // Goes in as the room in `name` and comes back as the length written.
    auto size = static_cast<unsigned>(name.size());
    hb_ot_name_get_utf8(face.get(), HB_OT_NAME_ID_FONT_FAMILY, HB_LANGUAGE_INVALID, &size,
                        name.data());
    if (std::string_view(name.data(), size) == family) return face;
  }
  // Null when no face has the family name, which callers check before shaping.
  return nullptr;
}

// The glyphs HarfBuzz sets `text` in: each glyph's advance, and whether
// any is missing.
struct Shaped {
  // Glyph numbers are not recorded, since a cut face renumbers its glyphs and they would differ
  // from the whole face's.
  std::vector<hb_position_t> advances;
  bool missing = false;
  friend bool operator==(const Shaped&, const Shaped&) = default;
};

Shaped shaped(hb_face_t* face, std::string_view text) {
  // With no scale set, HarfBuzz uses the face's units per em, so advances are in font units and
  // can be compared exactly.
  const Font font(hb_font_create(face));
  const Buffer buffer(hb_buffer_create());
  hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0, -1);
  // Sets direction, script and language from the text itself; hb_shape needs a direction.
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(font.get(), buffer.get(), nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  Shaped out;
  for (unsigned i = 0; i < count; ++i) {
    out.advances.push_back(positions[i].x_advance);
    // After shaping, `codepoint` holds a glyph number rather than a character, and glyph 0 is the
    // one drawn for a missing letter.
    out.missing = out.missing || infos[i].codepoint == 0;
  }
  return out;
}

// A cut CJK face is one face of the family the lists name, a small part
// of the installed collection, and sets the document's words as the whole
// face does: the same glyphs with the same advances.
TEST(FallbackFonts, ACutFaceSetsTheDocumentsWordsAsTheWholeFaceDoes) {
  constexpr std::string_view family = "Noto Sans CJK SC";
  constexpr std::string_view words = "山田さくら 東京都千代田区丸の内 김민준 王小明「撮影」";
  // The doubled braces come out single, giving {"n":"山田さくら …"}.
  const auto fonts = fallback_fonts_for("call_sheet.typ", fmt::format(R"({{"n":"{}"}})", words));
  ASSERT_EQ(fonts.size(), 2U);
  for (const FallbackFont& font : fonts) {
    const Blob whole_blob(hb_blob_create_from_file(std::string(font.installed).c_str()));
    const Face whole = face_of(whole_blob.get(), family);
    ASSERT_NE(whole, nullptr) << font.installed;
    // The blob points into `font.subset` without copying, so the string has to stay alive and
    // unchanged while the blob and its faces are in use.
    const Blob cut_blob(hb_blob_create(font.subset.data(),
                                       static_cast<unsigned>(font.subset.size()),
                                       HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    // An empty subset, which stands for a face used whole, counts 0 faces and stops the test here.
    ASSERT_EQ(hb_face_count(cut_blob.get()), 1U) << font.installed;
    const Face cut = face_of(cut_blob.get(), family);
    ASSERT_NE(cut, nullptr) << font.installed << " lost its family name";
    // A cut that still carried the shared subroutines, about 1 MB a weight, would go over this.
    EXPECT_LT(font.subset.size(), 100'000) << font.installed;
    // Word by word: the spaces between are set in the book font.
    for (const auto part : std::views::split(words, ' ')) {
      const std::string_view word(part.begin(), part.end());
      const Shaped expected = shaped(whole.get(), word);
      // Two faces that both lack a letter could compare equal, so the whole face must first prove
      // that it has the word.
      EXPECT_FALSE(expected.missing) << word;
      EXPECT_EQ(shaped(cut.get(), word), expected) << font.installed << ": " << word;
    }
  }
}

// The lists the cut follows are the ones the templates print with.
TEST(FallbackFonts, TheFontListsAreTheTemplates) {
  // The wide page keeps each joined list on one line; a wrapped list would read back as two lines
  // and fail the comparison.
  constexpr std::string_view probe =
      "#import \"print.typ\": book-fonts, script-fonts\n"
      "#set page(width: 40cm, height: auto)\n"
      "#set text(font: \"Hanken Grotesk\", fallback: false)\n"
      "#book-fonts.join(\"|\")\n\n#script-fonts.join(\"|\")\n";
  const auto pdf = typeset(
      {.main = "probe.typ",
       .input = "{}",
       .files = {{.name = "probe.typ",
                  .bytes = {reinterpret_cast<const std::uint8_t*>(probe.data()), probe.size()}}}});
  ASSERT_TRUE(pdf) << pdf.error().detail;
  std::string expected;
  for (const auto& list : font_lists) expected += fmt::format("{}\n", fmt::join(list, "|"));
  std::string text = testing::check_pdf(*pdf, "").text;
  // The trimming below strips spaces only, so a form feed would stay in a line and spoil the
  // match.
  std::erase(text, '\f');
  std::string lines;
  for (std::size_t at = 0; at < text.size();) {
    // A last line without a newline ends at the text's size; `at` then becomes size + 1 and the
    // loop stops.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line(text.data() + at, end - at);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    // For a line of spaces only, the search finds nothing and npos + 1 wraps to 0, leaving an
    // empty line that is skipped.
    line = line.substr(0, line.find_last_not_of(' ') + 1);
    if (!line.empty()) lines += fmt::format("{}\n", line);
    at = end + 1;
  }
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace kelvo::pdf
