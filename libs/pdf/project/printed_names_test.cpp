// Names in the scripts the embedded fonts lack print in the fallback fonts,
// and what a reader copies from the PDF is what was typed: the sample with
// its title, some people, characters and a location renamed, printed as the
// documents that show them; and a screenplay with such cues read back by
// the screenplay PDF reader.
#include "core/rules/pagination.hpp"
#include "core/text/case_folding.hpp"
#include "parsers/pdf/pdf.hpp"
#include "pdf/project/project.hpp"
#include "pdf/project/script/printed_script.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "pdf/testing/sample.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::pdf {
namespace {

// One name in each script, emoji last; a variation selector after the
// emoji, which prints as the emoji alone and copies as typed.
struct Name {
  std::string_view typed;
  std::string_view copied;
};
constexpr std::array<Name, 8> names{{
    {"Олена Шевченко", "Олена Шевченко"},
    {"Γιώργος Νικολάου", "Γιώργος Νικολάου"},
    {"王小明", "王小明"},
    {"山田さくら", "山田さくら"},
    {"김민준", "김민준"},
    {"محمد الأحمد", "محمد الأحمد"},
    {"יעל כהן", "יעל כהן"},
    {"Café ☕️", "Café ☕️"},
}};

// Digits between Japanese words: set, and copied, with no gap around them.
constexpr std::string_view cjk_address = "東京都千代田区丸の内1丁目9-1";

// The fonts that print them, as `pdffonts` names them.
constexpr std::array<std::string_view, 6> fallback_fonts{
    "NotoSans-", "NotoSansArabic-", "NotoSansHebrew-", "NotoSansCJK", "Symbola", "HankenGrotesk"};

// The text as a reader copies it: `pdftotext` marks each right-to-left run
// with embedding controls, which are no part of the text.
std::string copied(std::string text) {
  for (const std::string_view mark : {"\u202A", "\u202B", "\u202C", "\u202D", "\u202E"}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.erase(at, mark.size());
  }
  return text;
}

// The sample with `names` given to the production's title, the first cast
// members (their characters in capitals, in the screenplay's cues as well)
// and the actors who play them, every person of the crew in turn, and the
// first location.
ProjectSnapshot renamed_sample() {
  ProjectSnapshot snapshot = testing::sample_snapshot();
  snapshot.project.title = std::string(names.back().typed);
  std::vector<std::pair<std::string, Element*>> cast;
  for (auto& [id, element] : snapshot.elements) {
    if (element.cast_num) cast.emplace_back(id, &element);
  }
  std::ranges::sort(cast, {}, [](const auto& entry) { return *entry.second->cast_num; });
  for (std::size_t i = 0; i < names.size() - 1 && i < cast.size(); ++i) {
    const auto& [id, element] = cast[i];
    const std::string old_cue = text::to_upper(element->name);
    element->name = text::to_upper(names[i].typed);
    for (auto& [scene_id, scene] : snapshot.scenes) {
      for (ScriptBlock& block : scene.script.blocks) {
        if (block.kind == BlockKind::Character && block.text.starts_with(old_cue))
          block.text.replace(0, old_cue.size(), element->name);
      }
    }
    if (const auto actor = snapshot.actor_names.find(id); actor != snapshot.actor_names.end())
      actor->second = std::string(names[i].typed);
  }
  std::size_t next = 0;
  for (auto& [id, person] : snapshot.people) person.name = names[next++ % (names.size() - 1)].typed;
  if (!snapshot.locations.empty())
    snapshot.locations.begin()->second.name = std::string(names.front().typed);
  for (auto& [id, location] : snapshot.locations) location.address = std::string(cjk_address);
  return snapshot;
}

TEST(PrintedNames, EveryScriptPrintsInAFallbackFontAndCopiesAsTyped) {
  const ProjectSnapshot snapshot = renamed_sample();
  ASSERT_FALSE(snapshot.shoot_days.empty());
  const Project project = Project::make(snapshot);
  const AssetReader assets = testing::sample_assets();
  struct Document {
    std::string_view picture;
    Report request;
  };
  const std::vector<Document> documents{
      {"names-call-sheet",
       request::CallSheet{.shoot_day_id = snapshot.shoot_days.begin()->first, .layout = {}}},
      {"names-dood", request::Dood{}},
      {"names-stripboard", request::Stripboard{}},
      {"names-full-script", request::FullScript{}},
      {"names-daily-sides",
       request::DailySides{.shoot_day_id = snapshot.shoot_days.begin()->first}},
  };
  std::string every_text;
  std::string every_font;
  for (const Document& document : documents) {
    const auto pdf = project.render(document.request, assets);
    ASSERT_TRUE(pdf) << document.picture << ": " << to_string(pdf.error());
    const auto checked = testing::check_pdf(*pdf, std::string(document.picture));
    const std::string text = copied(checked.text);
    EXPECT_NE(text.find(names.back().copied), std::string::npos) << document.picture;
    every_text += text;
    every_font += checked.fonts;
  }
  EXPECT_NE(every_text.find(cjk_address), std::string::npos)
      << "the address is not copied as typed";
  for (const std::string_view font : fallback_fonts)
    EXPECT_NE(every_font.find(font), std::string::npos) << font << " is not used:\n" << every_font;
  for (const Name& name : names) {
    const std::string cue = text::to_upper(name.copied);
    EXPECT_TRUE(every_text.find(name.copied) != std::string::npos ||
                every_text.find(cue) != std::string::npos)
        << name.typed << " is not in the copied text";
  }
}

// The fallback fonts carry only the letters printed: a document with names
// in every script weighs about what its Latin twin does.
TEST(PrintedNames, NamesInOtherScriptsAddLittleToADocument) {
  const ProjectSnapshot& latin = testing::sample_snapshot();
  const ProjectSnapshot renamed = renamed_sample();
  const AssetReader assets = testing::sample_assets();
  const std::vector<Report> requests{
      request::CallSheet{.shoot_day_id = latin.shoot_days.begin()->first, .layout = {}},
      request::FullScript{},
  };
  for (const Report& request : requests) {
    const auto latin_pdf = Project::make(latin).render(request, assets);
    const auto renamed_pdf = Project::make(renamed).render(request, assets);
    ASSERT_TRUE(latin_pdf && renamed_pdf);
    EXPECT_LT(renamed_pdf->size(), latin_pdf->size() + 100'000)
        << latin_pdf->size() << " bytes in Latin";
  }
}

// A scene whose cues and speeches are in every script, the Arabic cue over
// a parenthetical.
ProjectSnapshot screenplay() {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Пором";
  Scene scene;
  scene.script.number = "1";
  scene.script.blocks.push_back({.kind = BlockKind::Heading, .text = "INT. ПРИСТАНЬ - NIGHT"});
  scene.script.blocks.push_back({.kind = BlockKind::Action, .text = "Олена чекає на пором."});
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    scene.script.blocks.push_back(
        {.kind = BlockKind::Character, .text = text::to_upper(names[i].typed)});
    if (names[i].typed.starts_with("محمد"))
      scene.script.blocks.push_back({.kind = BlockKind::Parenthetical, .text = "(to Pip)"});
    scene.script.blocks.push_back(
        {.kind = BlockKind::Dialogue, .text = std::string(names[i].typed)});
  }
  snapshot.scenes.emplace_back("scene-1", std::move(scene));
  return snapshot;
}

// The screenplay with a speech of Arabic, Hebrew and Chinese that wraps
// over two lines, and speeches wholly in Hebrew and in Arabic that end in
// punctuation.
ProjectSnapshot mixed_screenplay() {
  ProjectSnapshot snapshot = screenplay();
  auto& blocks = snapshot.scenes.front().second.script.blocks;
  for (const std::string_view speech : {"مرحبا يا صديقي، שלום לך חבר יקר, 你好朋友 مرحبا 你好 שוב.",
                                        "שלום לכולם.", "مرحبا بكم!", "Pip says שלום."}) {
    blocks.push_back({.kind = BlockKind::Character, .text = "PIP"});
    blocks.push_back({.kind = BlockKind::Dialogue, .text = std::string(speech)});
  }
  return snapshot;
}

// The 12 pt lines of a page: the runs of text at the script's size.
std::vector<testing::TextRun> script_runs(const std::vector<testing::TextRun>& page) {
  std::vector<testing::TextRun> out;
  std::ranges::copy_if(page, std::back_inserter(out),
                       [](const testing::TextRun& run) { return std::abs(run.size - 12) < 0.01; });
  return out;
}

TEST(PrintedNames, EveryScriptLineStandsOnItsGridLineWhateverFontSetsIt) {
  const ProjectSnapshot snapshot = mixed_screenplay();
  const Project project = Project::make(snapshot);
  const auto pdf = project.render(request::FullScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  testing::check_pdf(*pdf, "names-screenplay-grid");
  // The rows, from the first, that the pagination gave the printed lines.
  const auto scenes = paginate(printed_script(project));
  ASSERT_EQ(scenes.size(), 1U);
  std::set<long> rows;
  long row = -1;
  std::optional<std::uint32_t> previous;
  std::size_t wrapped = 0;
  for (const ScriptLine& line : scenes.front()) {
    const bool first = row < 0 || line.block_index != previous;
    if (!first) ++wrapped;
    previous = line.block_index;
    row += 1 + (first && row >= 0 ? static_cast<long>(blank_lines_before(line.kind)) : 0);
    if (!line.text.empty()) rows.insert(row);
  }
  ASSERT_GE(wrapped, 1U) << "the mixed speech should wrap";

  const auto pages = testing::text_runs(*pdf);
  ASSERT_EQ(pages.size(), 1U);
  const auto runs = script_runs(pages.front());
  ASSERT_FALSE(runs.empty());
  const double top = std::ranges::min(runs, {}, &testing::TextRun::baseline).baseline;
  std::set<long> printed;
  for (const testing::TextRun& run : runs) {
    const double at = (run.baseline - top) / 12;
    EXPECT_NEAR(at, std::round(at), 0.001) << "a run at x " << run.x << " is off the grid";
    printed.insert(std::lround(at));
  }
  EXPECT_EQ(printed, rows);
}

TEST(PrintedNames, AParagraphTakesTheDirectionOfItsFirstStrongLetter) {
  const auto pdf = Project::make(mixed_screenplay()).render(request::FullScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto pages = testing::pages_words(*pdf);
  ASSERT_EQ(pages.size(), 1U);
  // The words of the line whose words include `word`, left to right, as
  // `pdftotext -bbox` gives them: each word's letters as drawn, left to right.
  const auto line_of = [&](std::string_view word) {
    const auto found = std::ranges::find_if(pages.front().words, [&](const testing::Word& w) {
      return w.text.find(word) != std::string::npos;
    });
    std::vector<testing::Word> out;
    if (found == pages.front().words.end()) return out;
    std::ranges::copy_if(pages.front().words, std::back_inserter(out), [&](const testing::Word& w) {
      // By the middle of their boxes: an Arabic face's box is twice a line.
      return std::abs(w.top + w.bottom - found->top - found->bottom) < 6;
    });
    std::ranges::sort(out, {}, &testing::Word::left);
    return out;
  };
  constexpr double dialogue_column = 180;  // 1.5 in margin and 1 in indent
  struct Case {
    std::string_view word;  // as drawn
    std::string_view left_end;
    std::string_view right_end;
  };
  // Right to left, the closing punctuation stands at the line's left end,
  // which keeps the column's edge; left to right, at its right end.
  for (const Case& c :
       {Case{"םלוכל", ".", "םולש"}, Case{"مكب", "!", "ابحرم"}, Case{"says", "Pip", "םולש."}}) {
    const auto words = line_of(c.word);
    ASSERT_FALSE(words.empty()) << c.word;
    EXPECT_TRUE(words.front().text.starts_with(c.left_end)) << words.front().text;
    EXPECT_TRUE(words.back().text.ends_with(c.right_end)) << words.back().text;
    EXPECT_NEAR(words.front().left, dialogue_column, 0.5) << c.word;
  }
}

TEST(PrintedNames, TheScreenplayReaderReadsThePrintedCuesAsTyped) {
  ProjectSnapshot snapshot = screenplay();
  Scene station;
  station.script.number = "2";
  station.script.blocks.push_back({.kind = BlockKind::Heading, .text = "EXT. 東京駅 - NIGHT"});
  station.script.blocks.push_back({.kind = BlockKind::Action, .text = "The last train leaves."});
  snapshot.scenes.emplace_back("scene-2", std::move(station));
  const auto pdf = Project::make(snapshot).render(request::FullScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  testing::check_pdf(*pdf, "names-screenplay");
  const auto script = parsers::pdf::parse(
      std::string_view(reinterpret_cast<const char*>(pdf->data()), pdf->size()));
  ASSERT_TRUE(script) << script.error().detail;
  ASSERT_EQ(script->scenes.size(), 2U);
  EXPECT_EQ(script->scenes[0].location, "ПРИСТАНЬ");
  EXPECT_EQ(script->scenes[1].location, "東京駅");
  std::vector<std::string> cues;
  std::vector<std::string> speeches;
  std::string before_parenthetical;
  const auto& blocks = script->scenes[0].blocks;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (blocks[i].kind == BlockKind::Character) cues.push_back(blocks[i].text);
    if (blocks[i].kind == BlockKind::Dialogue) speeches.push_back(blocks[i].text);
    if (blocks[i].kind == BlockKind::Parenthetical && i > 0) {
      EXPECT_EQ(blocks[i].text, "(to Pip)");
      before_parenthetical = blocks[i - 1].text;
    }
  }
  EXPECT_EQ(before_parenthetical, "محمد الأحمد");
  std::vector<std::string> typed_cues;
  std::vector<std::string> typed_speeches;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    typed_cues.push_back(text::to_upper(names[i].typed));
    typed_speeches.emplace_back(names[i].typed);
  }
  EXPECT_EQ(cues, typed_cues);
  EXPECT_EQ(speeches, typed_speeches);
}

// Cues in Hebrew and Arabic with their extension, one over a parenthetical,
// and a speech set right to left whose wrapped second line holds no
// right-to-left letter: the full script's print reads back as typed.
TEST(PrintedNames, TheScreenplayReaderReadsRightToLeftCuesAndWrappedSpeechesAsTyped) {
  constexpr std::string_view first_line = "مرحبا يا صديقي العزيز، كيف حالك؟";
  constexpr std::string_view second_line = "你好，朋友。 😀";
  std::vector<ScriptBlock> blocks{
      {.kind = BlockKind::Heading, .text = "INT. PIER - NIGHT"},
      {.kind = BlockKind::Action, .text = "They wait."},
      {.kind = BlockKind::Character, .text = "יעל (O.S.)"},
      {.kind = BlockKind::Parenthetical, .text = "(בשקט)"},
      {.kind = BlockKind::Dialogue, .text = "למה אתה מאחר?"},
      {.kind = BlockKind::Character, .text = "محمد (V.O.)"},
      {.kind = BlockKind::Dialogue, .text = fmt::format("{} {}", first_line, second_line)},
  };
  ASSERT_EQ(wrapped(blocks.back()).size(), 2U) << "the speech should wrap";
  ProjectSnapshot snapshot;
  Scene scene;
  scene.script.number = "1";
  scene.script.blocks = blocks;
  snapshot.scenes.emplace_back("scene-1", std::move(scene));
  const auto pdf = Project::make(snapshot).render(request::FullScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto script = parsers::pdf::parse(
      std::string_view(reinterpret_cast<const char*>(pdf->data()), pdf->size()));
  ASSERT_TRUE(script) << script.error().detail;
  ASSERT_EQ(script->scenes.size(), 1U);
  blocks.back().text = fmt::format("{}\n{}", first_line, second_line);
  // The first blocks: the foot of a one-page print, not seen to repeat,
  // reads as action after them.
  const auto outline = [&](const std::vector<ScriptBlock>& all) {
    std::vector<std::pair<BlockKind, std::string>> out;
    for (const ScriptBlock& block : all) {
      if (out.size() < blocks.size()) out.emplace_back(block.kind, block.text);
    }
    return out;
  };
  EXPECT_EQ(outline(script->scenes[0].blocks), outline(blocks));
  EXPECT_EQ(script->cast, (std::vector<std::string>{"יעל", "محمد"}));
}

}  // namespace
}  // namespace kelvo::pdf
