/*
 * Builds a small commercial in memory and follows it twice: first as the document made from the
 * project, then as text read back from the rendered PDF. The first half pins grouping, times and
 * shot codes; the second shows that the layout prints them and numbers rows throughout. A separate
 * test makes one cell longer than a page to prove that no line is lost.
 */
#include "pdf/project/av_script/av_script.hpp"

#include "pdf/project/project.hpp"
#include "pdf/testing/pdf_check.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <regex>

namespace kelvo::pdf::av_script {
namespace {

kelvo::Scene scene(std::uint32_t sort_key, std::optional<std::string> number, std::string heading) {
  kelvo::Scene out;
  out.sort_key = sort_key;
  out.script.number = std::move(number);
  out.script.heading = std::move(heading);
  return out;
}

// Texts are derived from the sort key, so a row found in the wrong place shows which one it is.
AvRow row(std::string scene_id, std::uint32_t sort_key, std::uint32_t seconds,
          std::optional<std::string> shot, std::string notes = {}) {
  return {.scene_id = std::move(scene_id),
          .sort_key = sort_key,
          .video_text = fmt::format("Video {}", sort_key),
          .audio_text = fmt::format("Audio {}", sort_key),
          .duration_seconds = seconds,
          .shot_id = std::move(shot),
          .notes = std::move(notes)};
}

// Scene 1 with a linked, a deleted and an unlinked shot; an unnumbered
// scene linking the same shot twice; an Omitted scene with a row; a scene
// without rows. One hour in all.
ProjectSnapshot commercial() {
  ProjectSnapshot p;
  p.project.title = "Bright Morning";
  kelvo::Scene omitted = scene(2, "3", "EXT. FIELD - DAY");
  omitted.status = SceneStatus::Omitted;
  p.scenes = {{"a", scene(0, "1", "INT. KITCHEN - DAY")},
              {"b", scene(1, {}, "INT. CAR - NIGHT")},
              {"c", omitted},
              {"d", scene(3, "4", "EXT. ROOF - DUSK")}};
  p.shots = {{"x", Shot{.scene_id = "a", .code = "1A"}}};
  // Listed out of order, r2 before r1, so that sorting by key is tested too. Scene a adds up to
  // 1200 + 59 + 1 = 1260 seconds, or 21:00, and b to 2340; together that is 3600, or 60:00. The
  // 999 seconds of the omitted scene would show up in the total if they were counted.
  p.av_rows = {
      {"r2", row("a", 2, 59, "gone")}, {"r1", row("a", 1, 1200, "x", "Hold on the kettle.")},
      {"r3", row("a", 3, 1, {})},      {"r4", row("b", 1, 2000, "x")},
      {"r5", row("b", 2, 340, "x")},   {"r6", row("c", 1, 999, "x")},
  };
  return p;
}

TEST(AvScript, GroupsRowsByScenePrintingLinkedShotsAndRunningTimes) {
  const ProjectSnapshot snapshot = commercial();
  const Project project = Project::make(snapshot);
  const Document document = av_script_input(project);
  ASSERT_EQ(document.scenes.size(), 2U);
  EXPECT_EQ(document.scenes[0].heading, "1  INT. KITCHEN - DAY");
  EXPECT_EQ(document.scenes[0].duration, "21:00");
  EXPECT_EQ(document.scenes[0].rows,
            (std::vector<Row>{{"Video 1", "Audio 1", "20:00", "1A", "Hold on the kettle."},
                              {"Video 2", "Audio 2", "0:59", "—", ""},
                              {"Video 3", "Audio 3", "0:01", "—", ""}}));
  // Scene b has no number of its own and prints as S2.
  EXPECT_EQ(document.scenes[1].heading, "S2  INT. CAR - NIGHT");
  EXPECT_EQ(document.duration, "60:00");
  EXPECT_EQ(document.row_count, 5U);
  // Three rows link shot x and one names a shot that does not exist, which leaves one distinct
  // shot.
  EXPECT_EQ(document.linked_shot_count, 1U);

  const auto pdf = project.render(request::AvScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "av-script");
  EXPECT_EQ(checked.pages, 1);
  for (const std::string_view text :
       {"AV script", "VIDEO", "AUDIO", "Scene TRT 21:00", "Hold on the kettle.", "5 rows",
        "Total running time 60:00", "1 linked shot"}) {
    EXPECT_NE(checked.text.find(text), std::string::npos) << text;
  }
  // Numbers run across the whole document.
  EXPECT_TRUE(
      std::regex_search(checked.text, std::regex(R"(\n\s*5\s+Video 2\s+Audio 2\s+5:40\s+1A)")));
  EXPECT_EQ(checked.text.find("FIELD"), std::string::npos);
  EXPECT_EQ(checked.text.find("ROOF"), std::string::npos);
}

TEST(AvScript, AnAudioTextTallerThanAPagePrintsEveryLine) {
  ProjectSnapshot snapshot = commercial();
  std::string audio;
  for (int line = 1; line <= 150; ++line)
    audio += fmt::format("{}Voice line {}", line > 1 ? "\n" : "", line);
  // Only the text of r2 changes, not its duration, so the total checked at the end is still 60:00.
  snapshot.av_rows[0].second.audio_text = audio;
  const auto pdf = Project::make(snapshot).render(request::AvScript{}, {});
  ASSERT_TRUE(pdf) << to_string(pdf.error());
  const auto checked = testing::check_pdf(*pdf, "av-script-audio-of-150-lines", 2);
  EXPECT_GE(checked.pages, 3);
  for (int line = 1; line <= 150; ++line) {
    EXPECT_TRUE(
        std::regex_search(checked.text, std::regex(fmt::format(R"(Voice line {}\b)", line))))
        << "line " << line << " was cut off";
  }
  EXPECT_NE(checked.text.find("Total running time 60:00"), std::string::npos);
}

}  // namespace
}  // namespace kelvo::pdf::av_script
