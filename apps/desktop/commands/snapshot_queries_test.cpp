/*
 * Checks the snapshot and A/V script commands by applying edits and then comparing the replies.
 * The script test writes through one app and reads through another on the same folder, so its
 * result depends only on stored data. The helpers below build scenes and rows with just the fields
 * that decide grouping, order and totals.
 */
#include "desktop/commands/snapshot_queries.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace kelvo::desktop {
namespace {

using testing::TestApp;

// A failed ASSERT leaves only this helper: the test is marked as failed but carries on with its
// next line.
void apply_edit(TestApp& app, const Command& command) {
  ASSERT_EQ(testing::edit_failure(app, command), "");
}

TEST(GetProjectSnapshot, AnswersTheSnapshotsJson) {
  TestApp app;
  apply_edit(app, Command{command::SetElement{
                      .id = "e1", .value = Element{.category = "Props", .name = "Lamp"}}});
  const Reply reply = app.invoke("get_project_snapshot");
  ASSERT_TRUE(reply.ok) << reply.json;
  const auto read = json::from_text<ProjectSnapshot>(reply.json);
  ASSERT_TRUE(read) << json::to_string(read.error());
  EXPECT_EQ(read->project.title, "Night Shift");
  ASSERT_EQ(read->elements.size(), 1u);
  EXPECT_EQ(read->elements[0].second.name, "Lamp");
}

TEST(GetProjectSnapshot, RefusesNumbersTheInterfaceCannotHoldExactly) {
  TestApp app;
  // 2^53 is one above the largest integer that JavaScript holds safely, so the limit is tested at
  // its edge.
  Element wide{.category = "Props",
               .name = "Lamp",
               .metadata = json::Value(std::uint64_t{9'007'199'254'740'992})};
  apply_edit(app, Command{command::SetElement{.id = "e1", .value = wide}});
  EXPECT_EQ(app.invoke("get_project_snapshot"),
            dispatch_failure("Project JSON exceeds the supported JavaScript integer range."));
}

Command scene(std::string id, std::uint32_t sort_key, SceneStatus status = SceneStatus::Unchanged) {
  // Omission is stored twice, in the script part and in the status; deriving one from the other
  // keeps them in agreement.
  const bool omitted = status == SceneStatus::Omitted;
  return Command{
      command::SetScene{.id = std::move(id),
                        .value = Scene{.script = ScriptScene{.heading = "INT. HOUSE - DAY",
                                                             .length = PageLength{.eighths = 8},
                                                             .omitted = omitted},
                                       .sort_key = sort_key,
                                       .status = status}}};
}

// The scene is named by id only, so the row's place in the script follows from that id and its own
// sort key.
Command av_row(std::string id, std::string scene_id, std::uint32_t sort_key,
               std::uint32_t seconds) {
  return Command{command::UpsertAvRow{
      .id = std::move(id),
      .row = AvRow{
          .scene_id = std::move(scene_id), .sort_key = sort_key, .duration_seconds = seconds}}};
}

TEST(GetAvScript, GroupsRowsByTakingPartScenesInOrderWithTheirTotals) {
  testing::DiskProject project;
  {
    TestApp app(project.folder, true);
    // The input is out of order on purpose for the sorting: s1 comes before s2 although its key is
    // higher, and r2 before r1 although their keys are equal. The total of s1 is 12 + 30 +
    // 4,000,000,000 = 4,000,000,042, and the 99 seconds of x must not be in it.
    for (const Command& c : {scene("s1", 2), scene("s2", 1), scene("s3", 0, SceneStatus::Omitted),
                             av_row("r2", "s1", 5, 30), av_row("r1", "s1", 5, 12),
                             av_row("r0", "s1", 9, 4'000'000'000u), av_row("x", "s3", 0, 99)}) {
      apply_edit(app, c);
    }
  }
  // The first app is gone by now, so this one has to load the scenes and rows from the folder.
  TestApp app(project.folder, false);
  const Reply reply = app.invoke("get_av_script");
  ASSERT_TRUE(reply.ok) << reply.json;
  // Confirms that the reply is valid JSON. The comparison below is on the text itself, so key
  // order and the written defaults, such as a null shot_id, count too.
  const auto script = json::from_text<json::Value>(reply.json);
  ASSERT_TRUE(script) << reply.json;
  // s2 first by sort key with no rows; equal sort keys order by row id; the
  // omitted scene's row counts nowhere; the totals pass 32 bits.
  EXPECT_EQ(
      reply.json,
      R"({"scenes":[{"scene_id":"s2","rows":[],"total_duration_seconds":0},)"
      R"({"scene_id":"s1","rows":[["r1",{"scene_id":"s1","sort_key":5,"video_text":"","audio_text":"",)"
      R"("duration_seconds":12,"shot_id":null,"notes":""}],["r2",{"scene_id":"s1","sort_key":5,)"
      R"("video_text":"","audio_text":"","duration_seconds":30,"shot_id":null,"notes":""}],)"
      R"(["r0",{"scene_id":"s1","sort_key":9,"video_text":"","audio_text":"","duration_seconds":4000000000,)"
      R"("shot_id":null,"notes":""}]],"total_duration_seconds":4000000042}],)"
      R"("total_duration_seconds":4000000042})");
}

// With no scenes the reply is still a full object with an empty list and a zero total, not null or
// an error.
TEST(GetAvScript, AProjectWithoutScenesHasAnEmptyScript) {
  TestApp app;
  EXPECT_EQ(app.invoke("get_av_script"),
            (Reply{.ok = true, .json = R"({"scenes":[],"total_duration_seconds":0})"}));
}

}  // namespace
}  // namespace kelvo::desktop
