/*
 * Runs the import command through the test app with JSON arguments and compares whole replies and
 * project snapshots as text. One test walks the refusals on a saved project, then a successful
 * import and its undo; the other covers a project that was never saved.
 */
#include "desktop/import/roomplan.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kelvo::desktop::imports {
namespace {

namespace fs = std::filesystem;
using testing::DiskProject;
using testing::TestApp;

constexpr std::string_view scan =
    R"({"walls":[{"identifier":"Wall-A","dimensions":[4,2.5,0.1],)"
    R"("transform":[[1,0,0,0],[0,1,0,0],[0,0,1,0],[0,0,0,1]]}],"doors":[]})";

// The path goes through the JSON writer, which supplies its quotes and escapes any backslashes.
// Scene and name are pasted between quotes as they are, so they must hold nothing that needs
// escaping.
std::string args(const fs::path& path, std::string_view scene, std::string_view name = "Set A") {
  return fmt::format(R"({{"path":{},"sceneId":"{}","name":"{}"}})", json::to_text(path.string()),
                     scene, name);
}

std::string message(std::string_view sentence) {
  return failure_reply(ErrorForm::Message, std::string(sentence)).json;
}

TEST(ImportRoomplan, AddsOnePlanToAnActiveSceneAsOneUndoStep) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  testing::write(dir / "scan.json", scan);
  fs::create_directory(dir / "folder.json");
  TestApp app(project.folder, true);
  ASSERT_EQ(testing::seed(
                app, {testing::scene("s1", 8), testing::scene("gone", 8, SceneStatus::Omitted)}),
            "");
  // Taken after seeding, this is the baseline for both the refusals and the undo.
  const std::string before = app.invoke("get_project_snapshot").json;
  struct Case {
    std::string_view fault;
    std::string args;
    std::string reply;
  };
  // The scene "gone" is omitted by status. The last case differs from "s1" only in letter case,
  // which shows that ids are not folded.
  const Case cases[] = {
      {"relative path", args("scan.json", "s1"),
       message("Choose an absolute file or project path.")},
      {"folder", args(dir / "folder.json", "s1"), message("Choose a regular RoomPlan JSON file.")},
      {"blank name, after the read", args(dir / "scan.json", "s1", "  "),
       message("Choose a scene and a nonempty floor plan name.")},
      {"omitted scene", args(dir / "scan.json", "gone"),
       message("Invalid command: Choose an active scene for this RoomPlan scan.")},
      {"id in another case", args(dir / "scan.json", "S1"),
       message("Invalid command: Choose an active scene for this RoomPlan scan.")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app.invoke("import_roomplan", c.args).json, c.reply) << c.fault;
  // None of the refused imports may have left a trace in the project.
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before);

  // The spaces around the name are deliberate: " Set A " must be stored as "Set A".
  ASSERT_TRUE(app.invoke("import_roomplan", args(dir / "scan.json", "s1", " Set A ")).ok);
  auto after = json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
  ASSERT_TRUE(after);
  ASSERT_EQ(after->overheads.size(), 1u);
  EXPECT_EQ(after->overheads[0].second.name, "Set A");
  EXPECT_EQ(after->overheads[0].second.scene_id, "s1");
  // A single undo has to bring back the exact baseline text, which would fail if the import were
  // split over several steps.
  ASSERT_TRUE(app.invoke("undo").ok);
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before);
}

TEST(ImportRoomplan, AnUnsavedProjectIsRefusedBeforeTheFileIsRead) {
  // No folder is given, so the project has no path. The scan's path does not exist either, so a
  // reply about saving shows that the project is checked before the file.
  TestApp app;
  EXPECT_EQ(app.invoke("import_roomplan", args("/nowhere/scan.json", "s1")).json,
            message("Save this project before importing a RoomPlan scan."));
}

}  // namespace
}  // namespace kelvo::desktop::imports
