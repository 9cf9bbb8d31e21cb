/*
 * Checks where the data folder lies, its mode, and what a private write leaves on disk when it
 * succeeds, fails or is killed. The tests work on real files in temporary folders and change
 * process-wide state, namely the environment and the umask. The umask is put back before any
 * assertion that could leave the test early.
 */
#include "desktop/app/data_folder.hpp"

#include "store/testing/killed_at_temporary.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kelvo::desktop {
namespace {

namespace fs = std::filesystem;

// Keeps the set-id and sticky bits as well, so a stray one would also make a comparison fail.
fs::perms mode_of(const fs::path& path) { return fs::status(path).permissions() & fs::perms::mask; }

TEST(DataFolder, LiesInTheUsersDataHome) {
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(data_folder_path("org.kelvo.desktop"), fs::path("/data/home/org.kelvo.desktop"));
  ::setenv("XDG_DATA_HOME", "relative/home", 1);
  ::setenv("HOME", "/home/ana", 1);
  // XDG_DATA_HOME is set but relative at this point, so this result shows that HOME takes over,
  // not that the variable was missing.
  EXPECT_EQ(data_folder_path("org.kelvo.desktop"),
            fs::path("/home/ana/.local/share/org.kelvo.desktop"));
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(data_folder_path("org.kelvo.desktop").error(),
            "The data folder cannot be found: HOME is not set.");
}

TEST(DataFolder, IsCreatedAndKeptOwnerOnly) {
  const store::testing::TempDir dir;
  const fs::path folder = dir.path() / "share" / "org.kelvo.desktop";
  // With a mask of 0 the mode asked for is the mode given, so ordinary folder permissions would
  // show up as group and other bits.
  const mode_t before = ::umask(0);  // the widest mask a user could have
  const auto created = ensure_data_folder(folder);
  ::umask(before);
  ASSERT_TRUE(created) << created.error();
  EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
  // Opens the folder to everybody so that the second call has something to narrow; mkdir alone
  // would leave it as it is.
  fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
  ASSERT_TRUE(ensure_data_folder(folder));
  EXPECT_EQ(mode_of(folder), fs::perms::owner_all) << "an existing folder is narrowed";
  // The name is taken by a file, so mkdir reports that it exists and the directory check after it
  // has to refuse.
  std::ofstream(dir.path() / "taken") << "a file";
  EXPECT_EQ(ensure_data_folder(dir.path() / "taken").error(), "Not a directory");
}

TEST(DataFolder, AtStartWhatAKilledWriteLeftIsRemoved) {
  const store::testing::TempDir dir;
  const fs::path folder = dir.path() / "org.kelvo.desktop";
  ASSERT_TRUE(ensure_data_folder(folder));
  // The write is stopped once its temporary file exists, and the helper gives back that file's
  // path. This is the state a crash before the rename would leave.
  const auto killed = store::testing::killed_at_temporary(
      [&] { (void)write_private_file(folder / "preferences.json", "{}"); });
  ASSERT_TRUE(killed);
  EXPECT_EQ(killed->parent_path(), folder);
  // Another dot file that no write created; the clean-up must recognise its own temporaries and
  // not sweep up hidden files in general.
  std::ofstream(folder / ".hidden") << "someone else's";

  ASSERT_TRUE(ensure_data_folder(folder));
  EXPECT_FALSE(fs::exists(*killed));
  EXPECT_TRUE(fs::exists(folder / ".hidden"));
  // The write never reached its rename, so the target must not exist, not even empty.
  EXPECT_FALSE(fs::exists(folder / "preferences.json"));
}

TEST(PrivateFile, HoldsItsTextForTheOwnerOnly) {
  const store::testing::TempDir dir;
  const fs::path file = dir.path() / "preferences.json";
  // Starts from an existing file open to everybody. The rename puts a new file in its place, so
  // neither the old text nor the old mode may survive.
  std::ofstream(file) << "old";
  fs::permissions(file, fs::perms::all, fs::perm_options::replace);
  ASSERT_TRUE(write_private_file(file, R"({"mcp":{"bearer_token":"secret"}})"));
  EXPECT_EQ(mode_of(file), fs::perms::owner_read | fs::perms::owner_write);
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  EXPECT_EQ(text.str(), R"({"mcp":{"bearer_token":"secret"}})");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
      << "no temporary file left";
}

TEST(PrivateFile, IsOwnerOnlyWhateverTheMask) {
  // 0: a mask that narrows nothing; 0277: one that would take the owner's
  // write bit, which the file still needs.
  for (const mode_t mask : {mode_t{0}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    const store::testing::TempDir dir;
    const fs::path file = dir.path() / "live-sessions.json";
    // The mask must already be in force when the temporary file is created, because that is when
    // the system applies it.
    const mode_t before = ::umask(mask);
    const auto written = replace_private_file(file, "{}");
    ::umask(before);
    ASSERT_TRUE(written) << written.error().text;
    EXPECT_EQ(mode_of(file), fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST(PrivateFile, AFailedRenameIsToldApartAndLeavesNoTemporaryFile) {
  const store::testing::TempDir dir;
  const fs::path taken = dir.path() / "occupied";
  fs::create_directories(taken / "inside");  // a non-empty folder cannot be renamed over
  const auto written = replace_private_file(taken, "{}");
  ASSERT_FALSE(written);
  EXPECT_TRUE(written.error().persisting);
  // The text is the system's own for renaming a file over a folder, passed on without a path.
  EXPECT_EQ(written.error().text, "Is a directory");
  // The one entry left is `occupied` itself, so the temporary file was removed after the failed
  // rename.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace kelvo::desktop
