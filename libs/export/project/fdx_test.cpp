/*
 * Exports a hand-built snapshot and checks the text in two ways: by searching it for scene order,
 * omitted scenes and tags, and by parsing it and writing the result again, which must give the
 * same bytes. The round trip also runs on the PDF sample. scripts_in_order builds the scene list
 * that expect_read_back compares with what the parser returned.
 */
#include "export/project/fdx.hpp"

#include "export/project/script_order.hpp"
#include "export/testing/tools.hpp"
#include "parsers/script/fdx.hpp"
#include "pdf/testing/sample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelvo::exports::project {
namespace {

ScriptBlock block(BlockKind kind, std::string text) {
  return {.kind = kind, .text = std::move(text)};
}

// The heading goes in twice, as the scene's heading and as block 0, which the fixture later
// reaches as blocks[0]. It is copied first and moved last; the other order would copy an emptied
// string.
Scene scene(std::uint32_t sort_key, std::string number, std::string heading) {
  Scene s{.sort_key = sort_key};
  s.script.number = std::move(number);
  s.script.heading = heading;
  s.script.length = {.eighths = 11};
  s.script.blocks.push_back(block(BlockKind::Heading, std::move(heading)));
  return s;
}

// Revisions, tags with notes, page labels and breaks, omitted scenes and
// text beyond ASCII.
ProjectSnapshot fixture() {
  ProjectSnapshot s;
  Scene harbour = scene(1, "1", "INT. HAFENCAF\u00c9 - NIGHT");
  harbour.script.blocks[0].page_start = page_start::Source{"1A"};
  harbour.script.blocks.push_back(
      block(BlockKind::Action, "Jos\u00e9 wipes the \u00bbbar\u00ab & sings."));
  harbour.script.blocks.back().revisions = {{0, 4, "Blue"}, {10, 15, "#1a2b3c"}};
  harbour.script.revision_color = "#1a2b3c";
  harbour.script.blocks.push_back(block(BlockKind::Character, "JOS\u00c9"));
  harbour.script.blocks.push_back(block(BlockKind::Parenthetical, "(softly)"));
  harbour.script.blocks.push_back(block(BlockKind::Dialogue, "\u201cNo <more> tonight.\u201d"));
  harbour.script.blocks.back().page_start = page_start::Break{};
  Scene dropped = scene(2, "2", "EXT. PIER - DAY");
  // Dropped by status alone, with the screenplay's own flag unset. The action line is there so the
  // test can see that its text stays out.
  dropped.status = SceneStatus::Omitted;
  dropped.script.blocks.push_back(block(BlockKind::Action, "Gulls."));
  Scene marked = scene(3, "2A", "EXT. PIER - LATER");
  // The reverse case: the flag is set and the status left alone, so export_fdx passes this scene
  // on without copying it.
  marked.script.omitted = true;
  Scene road = scene(4, "3", "EXT. ROAD - DAWN");
  road.script.length = {.eighths = 3};
  road.script.blocks[0].page_start = page_start::Break{};
  road.script.blocks.push_back(block(BlockKind::Shot, "ANGLE ON the truck"));
  road.script.blocks.push_back(block(BlockKind::Transition, "CUT TO:"));
  road.script.blocks.push_back(block(BlockKind::Lyrics, "la la"));
  road.script.blocks.push_back(block(BlockKind::Other, "\u6771\u4eac"));
  road.script.revision_color = "Pink";
  // Sort keys 4, 1, 2, 3: an export in list order would put the road first and fail the order
  // test.
  s.scenes = {
      {"s-road", road}, {"s-harbour", harbour}, {"s-dropped", dropped}, {"s-marked", marked}};
  s.elements = {{"e-jose", {.category = "Cast", .name = "JOS\u00c9", .cast_num = 1}},
                {"e-glass", {.category = "Props", .name = "Glass"}}};
  // The third tag points at block 9 of a scene with two blocks, and the export must still succeed.
  // The last two name a missing scene and a missing element and are skipped.
  s.tags = {
      {"s-harbour", "e-jose", {.span = ScriptSpan{1, 0, 4}, .quantity = 1}},
      {"s-harbour", "e-glass", {.quantity = 3, .notes = "one breaks"}},
      {"s-dropped", "e-glass", {.span = ScriptSpan{9, 0, 1}, .quantity = 1}},
      {"s-gone", "e-glass", {.quantity = 1}},
      {"s-road", "e-missing", {.quantity = 1}},
  };
  return s;
}

// What the reader gives back of a written scene list: the parts that
// survive the format.
void expect_read_back(const std::vector<ScriptScene>& written, const Script& read) {
  // A failed ASSERT leaves just this helper, not the calling test. The size check has to come
  // before the indexing below.
  ASSERT_EQ(read.scenes.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    const ScriptScene& ours = written[i];
    const ScriptScene& theirs = read.scenes[i];
    SCOPED_TRACE(ours.heading);
    EXPECT_EQ(theirs.number, ours.number);
    EXPECT_EQ(theirs.omitted, ours.omitted);
    // An omitted scene is written with OMITTED in place of its heading, so number and flag are all
    // there is to compare.
    if (ours.omitted) continue;
    EXPECT_EQ(theirs.heading, ours.heading);
    EXPECT_EQ(theirs.length.eighths, ours.length.eighths);
    EXPECT_EQ(theirs.revision_color, ours.revision_color);
    ASSERT_EQ(theirs.blocks.size(), ours.blocks.size());
    for (std::size_t j = 0; j < ours.blocks.size(); ++j) {
      EXPECT_EQ(theirs.blocks[j].kind, ours.blocks[j].kind) << j;
      EXPECT_EQ(theirs.blocks[j].text, ours.blocks[j].text) << j;
      EXPECT_EQ(theirs.blocks[j].page_start, ours.blocks[j].page_start) << j;
      EXPECT_EQ(theirs.blocks[j].revisions, ours.blocks[j].revisions) << j;
    }
  }
}

std::vector<ScriptScene> scripts_in_order(const ProjectSnapshot& snapshot) {
  std::vector<ScriptScene> scripts;
  for (const auto& [id, scene] : ordered_scenes(snapshot)) {
    scripts.push_back(scene->script);
    // The dropped scene's own flag is false although it is written as omitted, so the expected
    // flag comes from is_active() instead.
    scripts.back().omitted = !scene->is_active();
  }
  return scripts;
}

TEST(FdxExport, WritesScenesInScriptOrderWithDroppedScenesOmitted) {
  const auto text = export_fdx(fixture());
  ASSERT_TRUE(text) << to_string(text.error());
  const std::vector<std::string_view> order = {"HAFENCAF", "Number=\"2\"", "Number=\"2A\"", "ROAD"};
  std::size_t at = 0;
  for (const std::string_view mark : order) {
    // Each search starts at the previous hit, so a mark in the wrong place is not found. The
    // closing quote in the second mark keeps it from matching 2A.
    const std::size_t found = text->find(mark, at);
    ASSERT_NE(found, std::string::npos) << mark;
    at = found;
  }
  EXPECT_NE(text->find("<Paragraph Type=\"Scene Heading\" Number=\"2\"><SceneProperties "
                       "Length=\"0\"/><Text>OMITTED</Text></Paragraph>\n"),
            std::string::npos)
      << *text;
  EXPECT_EQ(text->find("Gulls"), std::string::npos);
  EXPECT_NE(text->find("Props: Glass (\u00d73) \u2014 one breaks"), std::string::npos);
  EXPECT_EQ(text->find("e-missing"), std::string::npos);
}

TEST(FdxExport, FixtureAndSampleReadBackAndWriteTheSameBytes) {
  ProjectSnapshot sample = pdf::testing::sample_snapshot();
  ProjectSnapshot untagged = fixture();
  // The second write below has no tags to pass, so they are removed here for the two texts to be
  // comparable.
  sample.tags.clear();
  untagged.tags.clear();
  for (const ProjectSnapshot* snapshot : std::vector<const ProjectSnapshot*>{&untagged, &sample}) {
    const auto text = export_fdx(*snapshot);
    ASSERT_TRUE(text) << to_string(text.error());
    const auto lint = testing::xmllint(*text);
    EXPECT_EQ(lint.status, 0) << lint.output;
    const auto read = parsers::fdx::parse(*text);
    ASSERT_TRUE(read);
    expect_read_back(scripts_in_order(*snapshot), *read);
    const std::vector<fdx::SceneTag> none;
    const auto again = fdx::export_script(read->scenes, none);
    ASSERT_TRUE(again);
    const auto differ = std::ranges::mismatch(*again, *text);
    EXPECT_TRUE(*again == *text) << "first difference at byte " << (differ.in1 - again->begin());
  }
  const auto tagged = export_fdx(fixture());
  ASSERT_TRUE(tagged);
  const auto lint = testing::xmllint(*tagged);
  EXPECT_EQ(lint.status, 0) << lint.output;
  ASSERT_TRUE(parsers::fdx::parse(*tagged));
}

}  // namespace
}  // namespace kelvo::exports::project
