/*
 * Exercises the project commands against real temporary folders, mostly through the app's
 * dispatch. A switch is judged by its reply, the events it emits and two records of the
 * recent-projects fake: noted, filled when an edit or a switch is published, and opened, filled by
 * the stamp alone. Failure cases also check that the old project is still open and that no folder
 * is left over.
 */
#include "desktop/commands/project_lifecycle.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using testing::DiskProject;
using testing::TestApp;
using Emitted = testing::RecordingEvents::Emitted;

// to_text adds the quotes and escapes, so any path is valid inside the JSON.
std::string path_args(const fs::path& path) {
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}
std::string create_args(const fs::path& path, std::string_view title) {
  return fmt::format(R"({{"path":{},"title":{}}})", json::to_text(path.string()),
                     json::to_text(std::string(title)));
}

// Unreadable JSON fails the test but still returns an empty snapshot, so the caller's own checks
// run on without touching a missing value.
ProjectSnapshot snapshot_of(const Reply& reply) {
  auto read = json::from_text<ProjectSnapshot>(reply.json);
  if (!read) ADD_FAILURE() << reply.json;
  return read ? *read : ProjectSnapshot{};
}

// Both events are expected in this order, with zero depths because the projects opened in these
// tests have no history.
const std::vector<Emitted> switch_events{{"history-changed", R"({"undo_depth":0,"redo_depth":0})"},
                                         {"project-events", R"(["ProjectChanged"])"}};

TEST(CreateProject, MakesTheFolderOpensItAndStampsIt) {
  const store::testing::TempDir dir;
  TestApp app;
  const fs::path folder = dir.path() / "Heist";
  const Reply reply = app.invoke("create_project", create_args(folder, "The Heist"));
  ASSERT_TRUE(reply.ok) << reply.json;
  const ProjectSnapshot snapshot = snapshot_of(reply);
  EXPECT_EQ(snapshot.project.title, "The Heist");
  // A UUID in its usual text form is 32 hex digits and 4 hyphens, 36 characters.
  EXPECT_EQ(snapshot.project.id.size(), 36u);
  EXPECT_TRUE(fs::is_regular_file(folder / "project.sqlite"));
  EXPECT_EQ(app.events.emitted(), switch_events);
  ASSERT_EQ(app.recent.noted().size(), 1u);
  EXPECT_EQ(app.recent.noted()[0].first, fs::canonical(folder));
  // The expected path is the canonical one, since the temporary directory may itself be reached
  // through a link.
  EXPECT_EQ(app.recent.opened(), std::vector{fs::canonical(folder)});
}

TEST(CreateProject, RefusalsLeaveTheOpenProjectAndNoFolder) {
  const store::testing::TempDir dir;
  fs::create_directory(dir.path() / "taken");
  struct Case {
    std::string_view fault;
    std::string args;
    std::string error;
  };
  // Each row fails at a different point: the path check, the title, and the making of the folder,
  // where the message is the system's own.
  const Case cases[] = {
      {"relative path", create_args("film", "Film"), "Choose an absolute file or project path."},
      {"blank title", create_args(dir.path() / "blank", " \t "), "Project title cannot be blank."},
      {"existing folder", create_args(dir.path() / "taken", "Film"), "File exists"},
      {"missing parent", create_args(dir.path() / "no" / "film", "Film"),
       "No such file or directory"},
  };
  TestApp app;
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke("create_project", c.args), failure_reply(ErrorForm::Message, c.error))
        << c.fault;
  }
  EXPECT_FALSE(fs::exists(dir.path() / "blank"));
  EXPECT_TRUE(app.events.emitted().empty());
  EXPECT_TRUE(app.recent.noted().empty());
  // The project the test app starts with is still the open one.
  EXPECT_EQ(snapshot_of(app.invoke("get_project_snapshot")).project.title, "Night Shift");
}

// The edit gives the open project changes to save, and the reader then blocks that save. The new
// folder has been created by this time, so the test covers its removal after the switch fails.
TEST(CreateProject, AFailedSwitchRemovesTheNewFolder) {
  DiskProject current;
  TestApp app(current.folder, true);
  const Command edit{
      command::SetElement{.id = "e1", .value = Element{.category = "Props", .name = "Lamp"}}};
  ASSERT_TRUE(app.invoke("apply_command",
                         fmt::format(R"({{"command":{},"source":"Ui"}})", json::to_text(edit)))
                  .ok);
  // Another program reading the open project keeps it from being saved.
  auto reader = store::sqlite::Connection::open((current.folder / "project.sqlite").string(),
                                                SQLITE_OPEN_READONLY);
  ASSERT_TRUE(reader);
  // BEGIN alone takes no lock in SQLite; the SELECT starts the read transaction, which then stays
  // open through the call below.
  ASSERT_TRUE(reader->execute_batch("BEGIN; SELECT count(*) FROM projects;"));
  const fs::path folder = current.dir.path() / "Heist";
  EXPECT_EQ(app.invoke("create_project", create_args(folder, "The Heist")),
            failure_reply(ErrorForm::Message,
                          "Could not checkpoint the project while another connection was active."));
  EXPECT_FALSE(fs::exists(folder));
  // Counts every entry beside the open project, so leftovers under any name would be noticed.
  EXPECT_EQ(std::distance(fs::directory_iterator(current.dir.path()), fs::directory_iterator()), 1)
      << "only the open project's folder is left";
  EXPECT_EQ(app.recent.noted().size(), 1u) << "only the edit of the open project";
  EXPECT_TRUE(app.recent.opened().empty());
}

TEST(CreateSandboxProject, EachCallIsANewProjectUnderANewId) {
  TestApp app;
  const Reply first = app.invoke("create_sandbox_project", R"({"title":"One"})");
  const Reply second = app.invoke("create_sandbox_project", R"({"title":"Two"})");
  ASSERT_TRUE(first.ok && second.ok) << first.json << second.json;
  EXPECT_NE(snapshot_of(first).project.id, snapshot_of(second).project.id);
  EXPECT_EQ(snapshot_of(app.invoke("get_project_snapshot")).project.title, "Two");
  // Sandboxes have no path, so neither list gains a row.
  EXPECT_TRUE(app.recent.noted().empty());
  EXPECT_TRUE(app.recent.opened().empty());
  EXPECT_EQ(app.invoke("create_sandbox_project", R"({"title":""})"),
            dispatch_failure("Project title cannot be blank."));
}

// Opens the folder through a symbolic link and expects the real folder in the recent projects, so
// one project does not appear under two paths.
TEST(OpenBundle, RecordsTheCanonicalPathOfALinkedFolder) {
  DiskProject project;
  const fs::path link = project.dir.path() / "shortcut";
  fs::create_directory_symlink(project.folder, link);
  TestApp app;
  const Reply reply = app.invoke("open_bundle", path_args(link));
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(snapshot_of(reply).project.id, "p1");
  EXPECT_EQ(app.events.emitted(), switch_events);
  EXPECT_EQ(app.recent.opened(), std::vector{fs::canonical(project.folder)});
  EXPECT_EQ(app.invoke("open_bundle", path_args(project.dir.path() / "missing")),
            dispatch_failure("No such file or directory"));
  EXPECT_EQ(app.invoke("open_bundle", R"({"path":"film"})"),
            dispatch_failure("Choose an absolute file or project path."));
}

TEST(SaveBundle, RefusesASandboxAndSavesAProjectOnDisk) {
  TestApp sandbox;
  EXPECT_EQ(sandbox.invoke("save_bundle"),
            failure_reply(ErrorForm::Message, "Use Save As to save this in-memory project."));
  DiskProject project;
  TestApp app(project.folder, true);
  EXPECT_EQ(app.invoke("save_bundle"), (Reply{.ok = true, .json = "null"}));
  // The app is still running, so the log file exists; a length of zero shows that the save emptied
  // it into the database.
  EXPECT_EQ(fs::file_size(project.folder / "project.sqlite-wal"), 0u);
  EXPECT_TRUE(app.events.emitted().empty());
}

// Makes one edit in the sandbox, saves it to a folder and checks that project id, element and undo
// step all came along.
TEST(SaveSandboxAs, CarriesOnInTheNewFolderWithTheHistory) {
  const store::testing::TempDir dir;
  TestApp app;
  const Command edit{
      command::SetElement{.id = "e1", .value = Element{.category = "Props", .name = "Lamp"}}};
  ASSERT_TRUE(app.invoke("apply_command",
                         fmt::format(R"({{"command":{},"source":"Ui"}})", json::to_text(edit)))
                  .ok);
  const fs::path folder = dir.path() / "Saved";
  // Drops the events of the edit, so that the first one checked below comes from the save.
  app.events.clear();
  const Reply reply = app.invoke("save_sandbox_as", path_args(folder));
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_EQ(snapshot_of(reply).project.id, "sandbox");
  EXPECT_EQ(snapshot_of(reply).elements.size(), 1u);
  // An undo depth of 1 is the edit made before saving; a project opened without its history would
  // say 0.
  EXPECT_EQ(app.events.emitted().at(0),
            (Emitted{"history-changed", R"({"undo_depth":1,"redo_depth":0})"}));
  EXPECT_EQ(app.recent.opened(), std::vector{fs::canonical(folder)});
  // The open project now lives on disk, so a second call is refused.
  EXPECT_EQ(
      app.invoke("save_sandbox_as", path_args(dir.path() / "Again")),
      failure_reply(ErrorForm::Message, "Open an in-memory project to save it as a new bundle."));
}

TEST(SaveSandboxAs, AnExistingDestinationKeepsTheSandboxAndLeavesNoStaging) {
  const store::testing::TempDir dir;
  fs::create_directory(dir.path() / "taken");
  TestApp app;
  const Reply reply = app.invoke("save_sandbox_as", path_args(dir.path() / "taken"));
  EXPECT_FALSE(reply.ok);
  // The one entry is the folder made above; a staging folder left beside it would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(snapshot_of(app.invoke("get_project_snapshot")).project.id, "sandbox");
  EXPECT_TRUE(app.events.emitted().empty());
}

}  // namespace
}  // namespace kelvo::desktop
