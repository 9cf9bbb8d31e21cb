/*
 * Exercises loading, saving and lock poisoning of the preferences against real files in temporary
 * folders. A typical test plants a file or none, calls `Preferences::load`, and then compares
 * three things: the contents in memory, the bytes on disk and what went to standard error. Changes
 * are made through `update`, whose unconditional write lets an empty change serve as a plain save.
 * The exact JSON texts pin the key order and the spacing of the saved format.
 */
#include "desktop/preferences/preferences.hpp"

#include "desktop/testing/files.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace kelvo::desktop::preferences {
namespace {

namespace fs = std::filesystem;
using desktop::testing::contents;
using desktop::testing::write;

// What a save of untouched defaults produces. Absent tokens are written as null rather than left
// out, so a change to the key order or to the null handling in the `Settings` description shows up
// here.
constexpr std::string_view defaults_text =
    R"({"recent":[],"rolodex":[],"mcp":{"port":47529,"scope":"ReadOnly"},"read_only_token":null,"edit_token":null})";

// Looks at the entry itself and not at a link's target, so a link in place of a private file would
// not borrow the target's mode.
fs::perms mode_of(const fs::path& path) {
  return fs::symlink_status(path).permissions() & fs::perms::mask;
}

// Sorted because directory iteration has no fixed order; callers compare whole lists or pick an
// entry by index.
std::vector<std::string> names(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder))
    found.push_back(entry.path().filename().string());
  std::ranges::sort(found);
  return found;
}

// Dereferences the result unchecked, so it must not be called on poisoned preferences.
Settings current(const Preferences& preferences) {
  return *preferences.read([](const Settings& settings) { return settings; });
}

// The captured standard error must be empty: a first start is no failure. The empty folder shows
// that loading alone writes neither the file nor a backup.
TEST(PreferencesLoad, MissingFileGivesTheDefaultsAndTouchesNothing) {
  const store::testing::TempDir dir;
  ::testing::internal::CaptureStderr();
  const auto preferences = Preferences::load(dir.path());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(current(*preferences), Settings{});
  EXPECT_EQ(preferences->path(), dir.path() / "preferences.json");
  EXPECT_TRUE(names(dir.path()).empty());
}

TEST(PreferencesLoad, UnreadableFileIsBackedUpOwnerOnlyAndTheDefaultsUsed) {
  struct Case {
    std::string_view text;
    std::string_view reader_says;  // part of the reported failure
  };
  // Each text fails for a different reason: no input, no JSON value, a key missing inside `mcp`, a
  // number out of range (70000 does not fit the 16-bit port, whose top is 65535), a repeated key,
  // an incomplete row, and text after the closing brace.
  const Case cases[] = {
      {"", "EOF while parsing"},
      {"garbage", "expected value"},
      {R"({"mcp":{"port":1}})", "missing field `scope`"},
      {R"({"mcp":{"scope":"Edit"}})", "missing field `port`"},
      {R"({"mcp":{"port":70000,"scope":"Edit"}})", "70000"},
      {R"({"recent":[],"recent":[]})", "duplicate field `recent`"},
      {R"({"recent":[{"bundle_path":"/a"}]})", "missing field `title`"},
      {R"({} x)", "trailing characters"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so the count of two entries below covers this case's file and
    // backup alone.
    const store::testing::TempDir dir;
    const fs::path file = dir.path() / "preferences.json";
    write(file, c.text);
    ::testing::internal::CaptureStderr();
    const auto preferences = Preferences::load(dir.path());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(current(*preferences), Settings{}) << c.text;
    const auto found = names(dir.path());
    ASSERT_EQ(found.size(), 2u) << c.text;
    // "preferences.json" is a prefix of the backup's name and sorts before it, so index 1 is the
    // backup.
    EXPECT_TRUE(std::regex_match(found[1], std::regex(R"(preferences\.json\.bak\.[0-9]+)")))
        << found[1];
    const fs::path backup = dir.path() / found[1];
    EXPECT_EQ(contents(backup), c.text);
    EXPECT_EQ(mode_of(backup), fs::perms::owner_read | fs::perms::owner_write) << c.text;
    EXPECT_EQ(contents(file), c.text) << "the damaged file stays until the next save";
    EXPECT_TRUE(said.starts_with("Could not load desktop preferences (")) << said;
    EXPECT_NE(said.find(c.reader_says), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with("); backed up to " + backup.string() + "\n")) << said;
    // The change is empty, yet the save happens and puts the defaults in place of the damaged
    // text.
    ASSERT_TRUE(preferences->update([](Settings&) {}));
    EXPECT_EQ(contents(file), defaults_text) << "the next save replaces it";
  }
}

TEST(PreferencesLoad, MissingKeysTakeTheirDefaultsAndUnknownKeysAreDroppedAtTheNextSave) {
  const store::testing::TempDir dir;
  const fs::path file = dir.path() / "preferences.json";
  // The keys stand in another order than the saved one, with blanks around the object, one unknown
  // key at the top and one inside `mcp`. The save below shows all of that normalised.
  write(file, R"( {"edit_token":"t1","theme":"dark","mcp":{"scope":"Edit","port":9,"x":1}} )");
  ::testing::internal::CaptureStderr();
  const auto preferences = Preferences::load(dir.path());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(current(*preferences),
            (Settings{.mcp = {.port = 9, .scope = mcp::McpScope::Edit}, .edit_token = "t1"}));
  ASSERT_TRUE(preferences->update([](Settings&) {}));
  EXPECT_EQ(
      contents(file),
      R"({"recent":[],"rolodex":[],"mcp":{"port":9,"scope":"Edit"},"read_only_token":null,"edit_token":"t1"})");
}

TEST(PreferencesLoad, BackupNeverFollowsALinkAtEitherName) {
  const store::testing::TempDir dir;
  const fs::path outside = dir.path() / "outside";
  const fs::path folder = dir.path() / "data";
  fs::create_directory(outside);
  fs::create_directory(folder);
  write(outside / "victim", "keep");
  write(folder / "preferences.json", "garbage");
  // Links at the backup names of the next few seconds: replaced, not followed.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  // Covers the current second and the two after it, since the backup's name is taken from the
  // clock inside `load` and a second may pass in between.
  for (int ahead = 0; ahead < 3; ++ahead) {
    fs::create_symlink(outside / "victim",
                       folder / ("preferences.json.bak." + std::to_string(now + ahead)));
  }
  ::testing::internal::CaptureStderr();
  (void)Preferences::load(folder);
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_EQ(contents(outside / "victim"), "keep");
  std::size_t regular_backups = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    regular_backups += entry.is_symlink() ? 0 : 1;
  // Of the four entries two remain links; the regular ones are "preferences.json" and the backup
  // that replaced the third link.
  EXPECT_EQ(regular_backups, 2u) << "the file and one backup in place of a link";

  // A link at the file's own name: its target is not copied.
  const fs::path linked = dir.path() / "linked";
  fs::create_directory(linked);
  write(outside / "secret.json", "not json");
  // Loading follows this link and fails on the target's text, but the backup refuses links when it
  // reads, so no copy of the target appears in the folder.
  fs::create_symlink(outside / "secret.json", linked / "preferences.json");
  ::testing::internal::CaptureStderr();
  const auto preferences = Preferences::load(linked);
  EXPECT_TRUE(
      ::testing::internal::GetCapturedStderr().starts_with("Could not load desktop preferences ("));
  EXPECT_EQ(names(linked), std::vector<std::string>{"preferences.json"});
  EXPECT_EQ(current(*preferences), Settings{});
}

TEST(PreferencesSave, WritesCompactJsonOwnerOnlyInAnOwnerOnlyFolder) {
  const store::testing::TempDir dir;
  // Neither folder exists yet: `load` accepts that silently and the first save makes both.
  const fs::path folder = dir.path() / "share" / "kelvo";
  const auto preferences = Preferences::load(folder);
  ASSERT_TRUE(preferences->update([](Settings& s) { s.read_only_token = "abc"; }));
  const fs::path file = folder / "preferences.json";
  EXPECT_EQ(
      contents(file),
      R"({"recent":[],"rolodex":[],"mcp":{"port":47529,"scope":"ReadOnly"},"read_only_token":"abc","edit_token":null})");
  EXPECT_EQ(mode_of(file), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
  EXPECT_EQ(names(folder), std::vector<std::string>{"preferences.json"})
      << "no temporary file left";

  fs::remove_all(folder);
  ASSERT_TRUE(preferences->update([](Settings& s) { s.edit_token = "def"; }))
      << "the folder is made again";
  // The first token survives the removal of the folder because a save writes the whole contents
  // from memory, not just the changed member.
  EXPECT_EQ(current(*Preferences::load(folder)),
            (Settings{.read_only_token = "abc", .edit_token = "def"}));
}

TEST(PreferencesSave, FailedSaveLeavesFileAndMemoryAsTheyWere) {
  const store::testing::TempDir dir;
  write(dir.path() / "taken", "a file, not a folder");
  // A regular file stands where the data folder should be, so the load gives defaults and the save
  // fails before anything is installed.
  const auto preferences = Preferences::load(dir.path() / "taken");
  const auto saved = preferences->update([](Settings& s) { s.edit_token = "lost"; });
  ASSERT_FALSE(saved.has_value());
  EXPECT_EQ(saved.error(), "Not a directory");
  EXPECT_EQ(current(*preferences), Settings{});
  EXPECT_EQ(names(dir.path()), std::vector<std::string>{"taken"});

  // A bare file name has an empty parent path, which is refused before the disk is touched.
  EXPECT_EQ(save("preferences.json", Settings{}).error(), "Missing desktop data directory.");
}

TEST(PreferencesLock, AFailureInsideAChangePoisonsEveryLaterCall) {
  const store::testing::TempDir dir;
  const auto preferences = Preferences::load(dir.path());
  // The exception reaches the caller unchanged, and the poisoning shows in the two calls after it.
  // The throw comes before the save, so no file exists at the end.
  EXPECT_THROW((void)preferences->update([](Settings&) { throw std::runtime_error("fault"); }),
               std::runtime_error);
  EXPECT_EQ(preferences->read([](const Settings&) { return 0; }).error(), poisoned_lock);
  EXPECT_EQ(preferences->update([](Settings&) {}).error(), poisoned_lock);
  EXPECT_FALSE(fs::exists(dir.path() / "preferences.json"));
}

}  // namespace
}  // namespace kelvo::desktop::preferences
