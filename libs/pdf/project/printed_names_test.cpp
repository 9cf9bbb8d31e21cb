// Names in the scripts the embedded fonts lack print in the fallback fonts,
// and what a reader copies from the PDF is what was typed: the sample with
// its title, some people, characters and a location renamed, printed as the
// documents that show them; and a screenplay with such cues read back by
// the screenplay PDF reader.
#include "core/text/case_folding.hpp"
#include "parsers/script/pdf.hpp"
#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::pdf {
namespace {

// One name in each script, emoji last; a variation selector after the
// emoji, which prints (and copies) as the emoji alone.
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
    {"Café ☕️", "Café ☕"},
}};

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

// A scene whose cues and speeches are in every script.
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
    scene.script.blocks.push_back(
        {.kind = BlockKind::Dialogue, .text = std::string(names[i].typed)});
  }
  snapshot.scenes.emplace_back("scene-1", std::move(scene));
  return snapshot;
}

TEST(PrintedNames, TheScreenplayReaderReadsThePrintedCuesAsTyped) {
  const auto pdf = Project::make(screenplay()).render(request::FullScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  testing::check_pdf(*pdf, "names-screenplay");
  const auto script = parsers::pdf::parse(
      std::string_view(reinterpret_cast<const char*>(pdf->data()), pdf->size()));
  ASSERT_TRUE(script) << script.error().detail;
  ASSERT_EQ(script->scenes.size(), 1U);
  EXPECT_EQ(script->scenes[0].location, "ПРИСТАНЬ");
  std::vector<std::string> cues;
  std::vector<std::string> speeches;
  for (const ScriptBlock& block : script->scenes[0].blocks) {
    if (block.kind == BlockKind::Character) cues.push_back(block.text);
    if (block.kind == BlockKind::Dialogue) speeches.push_back(block.text);
  }
  std::vector<std::string> typed_cues;
  std::vector<std::string> typed_speeches;
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    typed_cues.push_back(text::to_upper(names[i].typed));
    typed_speeches.emplace_back(names[i].typed);
  }
  EXPECT_EQ(cues, typed_cues);
  EXPECT_EQ(speeches, typed_speeches);
}

}  // namespace
}  // namespace kelvo::pdf
