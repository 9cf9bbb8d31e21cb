#include "desktop/project_files/project_files.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;
using store::testing::TempDir;
using testing::make_bundle;
using testing::TestApp;

Reply ok() { return Reply{.ok = true, .json = "null"}; }
Reply message(std::string_view text) {
  return failure_reply(ErrorForm::Message, std::string(text));
}
// Revealing an item reports its failures in this form, while the other commands here use the
// message form above.
Reply text_error(std::string_view text) { return dispatch_failure(std::string(text)); }

// The path is written through the JSON encoder so that quotes or backslashes in it stay valid; the
// doubled braces are literal braces to fmt.
std::string path_args(const fs::path& path) {
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}
// `first` is the key of the source path, which is "sourcePath" for a duplicate and "templatePath"
// for a template. The destination key is the same for both.
std::string pair_args(std::string_view first, const fs::path& from, const fs::path& to) {
  return fmt::format(R"({{"{}":{},"destPath":{}}})", first, json::to_text(from.string()),
                     json::to_text(to.string()));
}

// Returns the error's sentence when the bundle cannot be opened, so a failed comparison shows the
// reason.
std::string project_id(const fs::path& folder) {
  auto bundle = store::bundle::Bundle::open_reader(folder);
  return bundle ? bundle->project_id() : store::to_string(bundle.error());
}

TEST(ProjectFiles, RelativePathsAreRefusedBeforeAnyFileIsTouched) {
  struct Case {
    std::string_view name;
    std::string_view args;
    Reply expected;
  };
  // The pair with an absolute source and a relative destination shows that both arguments are
  // tested. "~/t.kelvo" is refused as well, since the tilde is not expanded to a home folder.
  const Case cases[] = {
      {"reveal_in_file_manager", R"({"path":"film.kelvo"})",
       text_error("Choose an absolute file or project path.")},
      {"delete_bundle", R"({"path":"./film.kelvo"})",
       message("Choose an absolute file or project path.")},
      {"duplicate_bundle", R"({"sourcePath":"a.kelvo","destPath":"b.kelvo"})",
       message("Choose an absolute file or project path.")},
      {"duplicate_bundle", R"({"sourcePath":"/a.kelvo","destPath":"b.kelvo"})",
       message("Choose an absolute file or project path.")},
      {"create_from_template", R"({"templatePath":"t.kelvo","destPath":"/b.kelvo"})",
       message("Choose an absolute file or project path.")},
      {"save_as_project_template", R"({"path":"~/t.kelvo"})",
       message("Choose an absolute file or project path.")},
  };
  TestApp app;
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke(c.name, c.args), c.expected) << c.name << " " << c.args;
  }
  // No refused command got as far as the file manager or the Trash.
  EXPECT_TRUE(app.launcher.revealed().empty());
  EXPECT_TRUE(app.trash.trashed().empty());
}

TEST(DeleteBundle, OnlyARealBundleFolderGoesToTheTrash) {
  const TempDir dir;
  // The first four folders are all real bundles, so a refusal of "film.kelvo1" or "film" can come
  // only from the name.
  make_bundle(dir.path() / "Upper.KELVO");
  make_bundle(dir.path() / "film.kelvo1");
  make_bundle(dir.path() / "film");
  make_bundle(dir.path() / "target.kelvo");
  fs::create_directory_symlink(dir.path() / "target.kelvo", dir.path() / "link.kelvo");
  std::ofstream(dir.path() / "notes.kelvo") << "not a folder";
  // Passes the name and folder tests and fails when opened as a project. The missing folder gives
  // the same sentence from an earlier step, where its type is read.
  fs::create_directory(dir.path() / "empty.kelvo");
  constexpr std::string_view refused = "Choose a project bundle directory to move to the Trash.";
  struct Case {
    std::string_view name;
    Reply expected;
  };
  const Case cases[] = {
      {"Upper.KELVO", ok()},
      {"film.kelvo1", message(refused)},
      {"film", message(refused)},
      {"notes.kelvo", message(refused)},
      {"link.kelvo", message(refused)},  // the link's target stays too
      {"empty.kelvo", message("No such file or directory")},
      {"missing.kelvo", message("No such file or directory")},
  };
  TestApp app;
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke("delete_bundle", path_args(dir.path() / c.name)), c.expected) << c.name;
  }
  // Exactly one entry in each record: the refused folders reached neither the Trash nor the
  // recent-projects list.
  EXPECT_THAT(app.trash.trashed(), ::testing::ElementsAre(dir.path() / "Upper.KELVO"));
  EXPECT_THAT(app.recent.removed(), ::testing::ElementsAre(dir.path() / "Upper.KELVO"));
  // The link's refusal must also leave the bundle it points to untouched.
  EXPECT_TRUE(fs::exists(dir.path() / "target.kelvo" / "project.sqlite"));
  EXPECT_TRUE(fs::exists(app.trash.files() / "Upper.KELVO" / "project.sqlite"));
}

TEST(DeleteBundle, TheOpenProjectAndItsParentsStay) {
  const TempDir dir;
  // One bundle is nested in another, so the outer folder can be a valid bundle and a parent of the
  // open project at the same time.
  make_bundle(dir.path() / "outer.kelvo");
  make_bundle(dir.path() / "outer.kelvo" / "inner.kelvo");
  make_bundle(dir.path() / "film.kelvo");
  make_bundle(dir.path() / "film.kelvo-copy.kelvo");
  TestApp app(dir.path() / "outer.kelvo" / "inner.kelvo", true);
  constexpr std::string_view open = "Close the active project before moving it to the Trash.";
  EXPECT_EQ(app.invoke("delete_bundle", path_args(dir.path() / "outer.kelvo" / "inner.kelvo")),
            message(open));
  // The same folder spelled with a dot and a trailing slash: the check has to compare resolved
  // paths, not the text it was given.
  EXPECT_EQ(
      app.invoke("delete_bundle", path_args(dir.path() / "outer.kelvo" / "." / "inner.kelvo" / "")),
      message(open));
  // The outer bundle is not open itself, but moving it would take the open project along.
  EXPECT_EQ(app.invoke("delete_bundle", path_args(dir.path() / "outer.kelvo")), message(open));
  EXPECT_TRUE(app.trash.trashed().empty());

  TestApp sibling(dir.path() / "film.kelvo-copy.kelvo", true);
  EXPECT_EQ(sibling.invoke("delete_bundle", path_args(dir.path() / "film.kelvo")), ok())
      << "a text prefix of the open project is not a parent";
}

TEST(DeleteBundle, AnInMemoryProjectNeverBlocksTheTrash) {
  const TempDir dir;
  make_bundle(dir.path() / "film.kelvo");
  // Started without a folder, so the open project's path is empty and cannot match the bundle.
  TestApp app;
  EXPECT_EQ(app.invoke("delete_bundle", path_args(dir.path() / "film.kelvo")), ok());
}

TEST(DeleteBundle, BookkeepingFailuresNeverUndoTheMove) {
  const TempDir dir;
  make_bundle(dir.path() / "film.kelvo");
  TestApp app;
  // Makes the recent-projects list fail after the folder has been moved. The reply must still be a
  // success, with the failure on standard error.
  app.recent.failure = "preferences.json is read-only";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(app.invoke("delete_bundle", path_args(dir.path() / "film.kelvo")), ok());
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "Could not remove the trashed project from recent projects: preferences.json is read-only\n");
  EXPECT_FALSE(fs::exists(dir.path() / "film.kelvo"));
}

TEST(DeleteBundle, ARefusedTrashLeavesTheFolderAndTheList) {
  const TempDir dir;
  make_bundle(dir.path() / "film.kelvo");
  TestApp app;
  // Makes the move itself fail. The command returns at that point, so the folder stays and no
  // removal from the recent-projects list is attempted.
  app.trash.failure = "Unable to find or create trash directory";
  EXPECT_EQ(app.invoke("delete_bundle", path_args(dir.path() / "film.kelvo")),
            message("Unable to find or create trash directory"));
  EXPECT_TRUE(fs::exists(dir.path() / "film.kelvo" / "project.sqlite"));
  EXPECT_TRUE(app.recent.removed().empty());
}

TEST(DuplicateBundle, CopiesAndListsTheCopyUnderItsCanonicalPath) {
  const TempDir dir;
  make_bundle(dir.path() / "film.kelvo", "p1", "Night Shift");
  // The source is the open project, which may be duplicated though it may not be deleted.
  TestApp app(dir.path() / "film.kelvo", true);
  EXPECT_EQ(app.invoke("duplicate_bundle", pair_args("sourcePath", dir.path() / "film.kelvo",
                                                     dir.path() / "copy.kelvo")),
            ok());
  // A plain duplicate keeps the project id of its source.
  EXPECT_EQ(project_id(dir.path() / "copy.kelvo"), "p1");
  const auto noted = app.recent.noted();
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].first, fs::canonical(dir.path() / "copy.kelvo"));
  EXPECT_EQ(noted[0].second.title, "Night Shift");
  // The second run meets the folder made by the first and must fail.
  EXPECT_EQ(app.invoke("duplicate_bundle", pair_args("sourcePath", dir.path() / "film.kelvo",
                                                     dir.path() / "copy.kelvo")),
            message("The destination already exists."))
      << "the store's sentence, passed on unchanged";
  // Still one entry, because a failed copy returns before anything is noted.
  EXPECT_EQ(app.recent.noted().size(), 1u);
}

TEST(CreateFromTemplate, EachCopyIsANewProjectAndNoneIsOpened) {
  const TempDir dir;
  make_bundle(dir.path() / "template.kelvo", "tmpl", "Commercial");
  TestApp app;
  for (const std::string_view name : {"one.kelvo", "two.kelvo"}) {
    EXPECT_EQ(
        app.invoke("create_from_template",
                   pair_args("templatePath", dir.path() / "template.kelvo", dir.path() / name)),
        ok());
  }
  const std::string one = project_id(dir.path() / "one.kelvo");
  const std::string two = project_id(dir.path() / "two.kelvo");
  // The shape of a random (version 4) UUID: the third group starts with the version digit 4, the
  // fourth with 8, 9, a or b for the variant. It also rules out the template's own id "tmpl" and
  // an error sentence from the helper.
  EXPECT_THAT(one, ::testing::MatchesRegex(
                       "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
  EXPECT_NE(one, two);
  EXPECT_EQ(app.recent.noted().size(), 2u);
  EXPECT_TRUE(app.app().lock_session()->path().empty()) << "the sandbox stays open";
}

TEST(SaveAsProjectTemplate, WritesAnInMemoryProjectOutAsATemplate) {
  const TempDir dir;
  TestApp app;
  EXPECT_EQ(app.invoke("save_as_project_template", path_args(dir.path() / "template.kelvo")), ok());
  auto reader = store::bundle::Bundle::open_reader(dir.path() / "template.kelvo");
  // Must stop the test on failure, since the lines below dereference the reader.
  ASSERT_TRUE(reader) << store::to_string(reader.error());
  // The template gets an id of its own, while the title is carried over from the open project.
  EXPECT_NE(reader->project_id(), "sandbox");
  EXPECT_EQ(reader->project_snapshot()->project.title, "Night Shift");
  // Unlike a duplicate or a new project, a saved template is not listed among the recent projects.
  EXPECT_TRUE(app.recent.noted().empty());
}

TEST(RevealInFileManager, NeedsAnExistingItemAndFollowsLinks) {
  const TempDir dir;
  std::ofstream(dir.path() / "call sheet.pdf") << "%PDF";
  // A link to an existing file, to show that the existence test accepts links.
  fs::create_symlink(dir.path() / "call sheet.pdf", dir.path() / "latest.pdf");
  TestApp app;
  EXPECT_EQ(app.invoke("reveal_in_file_manager", path_args(dir.path() / "missing.pdf")),
            text_error("No such file or directory"));
  EXPECT_EQ(app.invoke("reveal_in_file_manager", path_args(dir.path() / "latest.pdf")), ok());
  app.launcher.failure = "The file manager could not reveal the project (exit status: 4).";
  EXPECT_EQ(app.invoke("reveal_in_file_manager", path_args(dir.path() / "call sheet.pdf")),
            text_error("The file manager could not reveal the project (exit status: 4)."));
  // The file manager receives the link's own path, not its target's. The missing file never got
  // there, while the failed attempt is still recorded.
  EXPECT_THAT(app.launcher.revealed(),
              ::testing::ElementsAre(dir.path() / "latest.pdf", dir.path() / "call sheet.pdf"));
}

}  // namespace
}  // namespace kelvo::desktop
