#include "pdf/project/sides/daily_sides.hpp"

#include "core/testing/time.hpp"
#include "pdf/project/project.hpp"
#include "pdf/project/script/printed_script.hpp"
#include "pdf/project/sides/imposition.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <regex>

namespace kelvo::pdf {
namespace {

using kelvo::testing::calendar_day;

Scene scene(std::uint32_t sort_key, std::optional<std::string> number, std::size_t dialogue_lines,
            std::optional<ScriptPageStart> page_start = {}) {
  Scene out;
  out.sort_key = sort_key;
  out.script.number = number;
  out.script.location = fmt::format("SET {}", sort_key);
  out.script.int_ext = InteriorExterior::Interior;
  out.script.time_of_day = TimeOfDay::Day;
  out.script.length = {.eighths = 3};
  auto& blocks = out.script.blocks;
  blocks.push_back({.kind = BlockKind::Heading,
                    .text = fmt::format("int. set {} - day", sort_key),
                    .page_start = std::move(page_start)});
  blocks.push_back({.kind = BlockKind::Action, .text = fmt::format("Action of key {}.", sort_key)});
  for (std::size_t i = 0; i < dialogue_lines; ++i) {
    blocks.push_back({.kind = BlockKind::Character, .text = "MAYA"});
    blocks.push_back({.kind = BlockKind::Dialogue,
                      .text = fmt::format("Key {} says line {} of her long speech.", sort_key, i)});
  }
  return out;
}

StripItem on_day(std::uint32_t position, StripKind kind) {
  return {.day_id = "d1", .position = position, .kind = std::move(kind)};
}

StripItem scene_strip(std::uint32_t position, std::string scene_id) {
  return on_day(position, strip_kind::Scene{.scene_id = std::move(scene_id)});
}

// Fourteen scenes by sort key 0..13. Day 1 shoots 12, 3 (twice), 7, an
// unnumbered scene at position 4, an Omitted one and a missing one, with a
// banner between; day 2 shoots nothing. `long_scenes`: how many dialogue
// exchanges each scene of the day has.
ProjectSnapshot production(std::size_t long_scenes) {
  ProjectSnapshot snapshot;
  snapshot.project.title = "Low Tide";
  for (std::uint32_t key = 0; key < 14; ++key) {
    Scene s = scene(key, std::to_string(key), key == 3 || key == 7 || key == 12 ? long_scenes : 1);
    if (key == 4) s.script.number.reset();
    if (key == 9) s.status = SceneStatus::Omitted;
    snapshot.scenes.emplace_back(fmt::format("s{:02}", key), std::move(s));
  }
  snapshot.shoot_days = {{"d1", {.day_num = 1, .date = calendar_day(2025, 3, 3)}},
                         {"d2", {.day_num = 2, .date = calendar_day(2025, 3, 4)}}};
  snapshot.strips = {
      {"t1", scene_strip(0, "s12")},
      {"t2", scene_strip(1, "s03")},
      {"t3", on_day(2, strip_kind::Banner{.label = "Lunch", .duration_minutes = 30})},
      {"t4", scene_strip(3, "s07")},
      {"t5", scene_strip(4, "s03")},
      {"t6", scene_strip(5, "s09")},
      {"t7", scene_strip(6, "s-gone")},
      {"t8", scene_strip(7, "s04")},
      {"t9", on_day(8, strip_kind::DayBreak{})},
  };
  return snapshot;
}

// The sheet sizes and the decompressed content of every sheet.
struct Sheets {
  std::vector<std::pair<double, double>> sizes;
  std::string content;
};

Sheets sheets_of(const Bytes& pdf) {
  QPDF reader;
  reader.processMemoryFile("sides.pdf", reinterpret_cast<const char*>(pdf.data()), pdf.size());
  Sheets out;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(reader).getAllPages()) {
    const auto box = page.getMediaBox().getArrayAsRectangle();
    out.sizes.emplace_back(box.urx - box.llx, box.ury - box.lly);
    const auto data = page.getObjectHandle().getKey("/Contents").getStreamData();
    out.content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  return out;
}

// The text in reading order, panel after panel.
std::string reading_text(const Bytes& pdf) {
  const store::testing::TempDir dir;
  int status = 0;
  return testing::output_of("pdftotext " + testing::quoted(testing::written(pdf, dir)) + " -",
                            status);
}

// The panel total that the footers print ("Page n of T").
int panel_total(const std::string& text) {
  std::smatch match;
  if (!std::regex_search(text, match, std::regex(R"(Page 1 of (\d+))"))) return -1;
  return std::stoi(match[1]);
}

TEST(DailySides, PrintsTheDaysScenesInScriptOrderTwoUpWithFoldMarks) {
  const ProjectSnapshot snapshot = production(2);
  const Project project = Project::make(snapshot);
  const auto pdf = project.render(request::DailySides{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "daily-sides");
  const Sheets sheets = sheets_of(*pdf);
  for (const auto& [width, height] : sheets.sizes) {
    EXPECT_EQ(width, 792);
    EXPECT_EQ(height, 612);
  }
  // Table in board order, each scene once; the script part in script order.
  EXPECT_TRUE(std::regex_search(checked.page_text[0],
                                std::regex(R"(\b12\s+INT\. SET 12\s[^]*\b3\s+INT\. SET 3\s[^]*)"
                                           R"(\b7\s+INT\. SET 7\s[^]*\bS5\s+INT\. SET 4\s)")))
      << checked.page_text[0];
  EXPECT_NE(checked.text.find("Day 1 · Monday, March 3, 2025 · Sc 3, S5, 7, 12"),
            std::string::npos);

  EXPECT_EQ(checked.text.find("SET 9"), std::string::npos) << "the Omitted scene is left out";
  EXPECT_TRUE(
      std::regex_search(reading_text(*pdf), std::regex("START 3[^]*END 3[^]*START S5[^]*END S5[^]*"
                                                       "START 7[^]*END 7[^]*START 12[^]*END 12")));
  // Every sheet: the left panel at 0, the right one at the fold, both fold
  // marks there.
  const std::string marks =
      "q 1 0 0 1 0 0 cm /Left Do Q\nq 1 0 0 1 396 0 cm /Right Do Q\n"
      "q 0 G 0.75 w 0 J 0 j 4 M [] 0 d\n396 0 m 396 12 l S\n396 600 m 396 612 l S";
  std::size_t found = 0;
  for (std::size_t at = 0; (at = sheets.content.find(marks, at)) != std::string::npos; ++at)
    ++found;
  EXPECT_EQ(found, sheets.sizes.size());
  // The same request gives the same bytes, /ID included.
  EXPECT_EQ(project.render(request::DailySides{.shoot_day_id = "d1"}, {}).value(), *pdf);
}

// Every numbered scene but the Omitted one on day 1, under numbers long
// enough that the header's scene list wraps over three lines: each panel
// still prints all of its header inside the sheet.
TEST(DailySides, AWrappedSceneListStaysOnItsPanel) {
  ProjectSnapshot snapshot = production(1);
  snapshot.strips.clear();
  for (auto& [id, s] : snapshot.scenes) {
    if (s.script.number) s.script.number = fmt::format("{0}-PICKUP-{0}", *s.script.number);
    snapshot.strips.emplace_back(
        "t-" + id, scene_strip(static_cast<std::uint32_t>(snapshot.strips.size()), id));
  }
  const auto pdf = Project::make(snapshot).render(request::DailySides{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "daily-sides-wrapped-header");
  const auto sheets = testing::pages_words(*pdf);
  ASSERT_EQ(sheets.size(), static_cast<std::size_t>(checked.pages));
  ASSERT_GT(checked.pages, 1);
  for (std::size_t sheet = 0; sheet < sheets.size(); ++sheet) {
    for (const testing::Word& word : testing::words_off(sheets[sheet]))
      ADD_FAILURE() << "sheet " << sheet + 1 << ": \"" << word.text << "\" at " << word.top;
    // A line wholly off the sheet has no text at all: the list's first
    // line, on both panels.
    const std::string& text = checked.page_text[sheet];
    std::size_t headers = 0;
    for (std::size_t at = 0; (at = text.find("Sc 0-PICKUP-0,", at)) != std::string::npos; ++at)
      ++headers;
    EXPECT_EQ(headers, 2U) << "sheet " << sheet + 1 << "\n" << text;
  }
  EXPECT_NE(checked.text.find("13-PICKUP-13"), std::string::npos);
}

TEST(DailySides, SheetsHoldThePanelsInPairsAndDropAnUnneededFiller) {
  // Longer scenes make more panels; the filler is the partner of an odd
  // last panel and dropped after an even one.
  std::set<int> parities;
  for (const std::size_t exchanges : {0, 1, 6, 14, 22, 30}) {
    const ProjectSnapshot snapshot = production(exchanges);
    const auto pdf = Project::make(snapshot).render(request::DailySides{.shoot_day_id = "d1"}, {});
    ASSERT_TRUE(pdf) << to_string(pdf.error());
    const auto checked = testing::check_pdf(*pdf, "");
    const int panels = panel_total(checked.text);
    ASSERT_GT(panels, 0) << exchanges;
    parities.insert(panels % 2);
    EXPECT_EQ(checked.pages, (panels + 1) / 2)
        << exchanges << " exchanges, " << panels << " panels";
    EXPECT_NE(checked.page_text.back().find(fmt::format("Page {} of {}", panels, panels)),
              std::string::npos);
  }
  EXPECT_EQ(parities.size(), 2U) << "both an odd and an even panel count were printed";
}

TEST(DailySides, DayWithoutScenesIsTheTablePanelAndTheFiller) {
  const ProjectSnapshot snapshot = production(1);
  const auto pdf = Project::make(snapshot).render(request::DailySides{.shoot_day_id = "d2"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "daily-sides-empty-day");
  EXPECT_EQ(checked.pages, 1);
  EXPECT_NE(checked.text.find("Day 2 · Tuesday, March 4, 2025"), std::string::npos);
  EXPECT_EQ(checked.text.find(" · Sc "), std::string::npos);
  EXPECT_EQ(checked.text.find("START"), std::string::npos);
  EXPECT_NE(checked.text.find("Page 1 of 1"), std::string::npos);
}

// Pages fixed by the source file: every heading starts a page. The
// Omitted scene 1 still holds three pages of text; printed as omitted it
// takes one, so scene 2 starts on page 3 as in the full script.
TEST(DailySides, ScriptPageLabelsAreTheFullScriptsWithOmittedScenesMarked) {
  ProjectSnapshot snapshot = production(1);
  snapshot.scenes.clear();
  const ScriptPageStart page_break = page_start::Break{};
  for (std::uint32_t key = 0; key < 3; ++key) {
    Scene s = scene(key, std::to_string(key), key == 1 ? 80 : 2, page_break);
    if (key == 1) s.status = SceneStatus::Omitted;
    snapshot.scenes.emplace_back(fmt::format("s{:02}", key), std::move(s));
  }
  snapshot.strips = {{"t1", scene_strip(0, "s02")}};
  const Project project = Project::make(snapshot);
  const auto full = paginate(printed_script(project));
  ASSERT_EQ(full[2].front().page.label, "3");
  ASSERT_FALSE(full[2].front().page.estimated);

  const auto pdf = project.render(request::DailySides{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "daily-sides-script-page");
  EXPECT_NE(checked.text.find("Script p. 3"), std::string::npos) << checked.text;
  EXPECT_EQ(checked.text.find("Script p. 1"), std::string::npos);
}

TEST(DailySides, RefusesAnUnknownDayAndAnEntryOutsideTheScript) {
  const ProjectSnapshot snapshot = production(1);
  const Project project = Project::make(snapshot);
  EXPECT_EQ(project.render(request::DailySides{.shoot_day_id = "nope"}, {}).error(),
            data_error("shoot day nope was not found"));

  const std::vector<ScriptScene> script = printed_script(project);
  struct Case {
    std::size_t position;
    std::string_view error;
  };
  constexpr Case cases[] = {
      {14, "scene at script index 14 is missing or omitted"},  // past the script
      {9, "scene at script index 9 is missing or omitted"},    // Omitted by status
  };
  for (const Case& c : cases) {
    const sides::DailySides sheet{.schedule = {{.row = {}, .position = c.position}}};
    EXPECT_EQ(sides::render_daily_sides_with_options("daily_sides.typ", sheet, script, {}).error(),
              data_error(std::string(c.error)))
        << c.position;
  }
}

TEST(DailySides, HeadingsAndSetsPrintAsTextNeverAsMarkup) {
  ProjectSnapshot snapshot = production(1);
  const std::string markup = R"(#set page(width: 1pt) $x$ *b* _i_ <a> @b \ end)";
  Scene& s = snapshot.scenes[3].second;
  s.script.blocks[0].text = "int. " + markup;
  s.script.location = markup;
  const auto pdf = Project::make(snapshot).render(request::DailySides{.shoot_day_id = "d1"}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "daily-sides-markup-as-text");
  EXPECT_NE(checked.text.find(R"(INT. #SET PAGE(WIDTH: 1PT) $X$ *B* _I_ <A> @B \ END)"),
            std::string::npos)
      << checked.text;
  EXPECT_NE(checked.text.find("INT. #set page(width: 1pt) $x$ *b* _i_"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::pdf
