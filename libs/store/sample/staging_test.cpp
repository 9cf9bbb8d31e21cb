/*
 * Runs the sweep against real temporary folders. One test lays out names of differing shape and
 * kind and checks which survive; the other calls the sweep while a StagingFolder is alive and
 * again once it is gone. No process is killed: a folder made by hand with a fitting name plays the
 * leftover.
 */
#include "store/sample/staging.hpp"

#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string_view>

namespace kelvo::store::sample {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(StaleStaging, OnlyOurRealFoldersAreRemoved) {
  const TempDir dir;
  const TempDir elsewhere;
  std::ofstream(elsewhere.path() / "keep.txt") << "not ours";
  struct Case {
    std::string_view name;
    enum Kind { Folder, File, Link } kind;
    bool removed;
  };
  // `ab-d12` and the accented name both have six bytes after the prefix (the latter a, b, C3, A9,
  // 1, 2), so the length fits and only the letter-or-digit check rejects them. That literal is
  // split because `12` would otherwise be read as part of the hex escape.
  constexpr Case cases[] = {
      {".sample-aB3xY9", Case::Folder, true},
      {".sample-000000", Case::Folder, true},
      {".sample-abc12", Case::Folder, false},    // five, not six
      {".sample-abcdefg", Case::Folder, false},  // seven
      {".sample-ab-d12", Case::Folder, false},   // not a letter or digit
      {".sample-ab\xC3\xA9"
       "12",
       Case::Folder, false},
      {".Sample-abc123", Case::Folder, false},
      {"sample-abc123", Case::Folder, false},
      {".sample-fi1e00", Case::File, false},
      {".sample-l1nk00", Case::Link, false},  // a link is not ours, nor what it points to
  };
  for (const Case& c : cases) {
    const fs::path path = dir.path() / c.name;
    switch (c.kind) {
      case Case::Folder:
        fs::create_directories(path / "bundle" / "assets");
        std::ofstream(path / "bundle" / "project.sqlite") << "half-built";
        break;
      case Case::File:
        std::ofstream(path) << "a file";
        break;
      case Case::Link:
        fs::create_directory_symlink(elsewhere.path(), path);
        break;
    }
  }
  remove_stale_staging(dir.path());
  for (const Case& c : cases) {
    // Asking for the link's own status matters here: fs::exists on the bare path would follow the
    // link and report on its target.
    EXPECT_EQ(fs::exists(fs::symlink_status(dir.path() / c.name)), !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::exists(elsewhere.path() / "keep.txt"));
}

// The build holds its lock through its own open of the parent, so a second
// open here stands for another process just as well.
TEST(StaleStaging, NothingIsRemovedWhileABuildIsUnderWay) {
  const TempDir dir;
  const fs::path dead = dir.path() / ".sample-dead00";
  fs::create_directory(dead);
  fs::path live;
  {
    // The inner scope ends the build: leaving it removes the live folder and then gives up the
    // shared lock, which the second sweep needs gone.
    auto building = StagingFolder::create(dir.path());
    ASSERT_TRUE(building) << to_string(building.error());
    live = building->path();
    ASSERT_TRUE(is_staging_name(live.filename().native())) << live;
    remove_stale_staging(dir.path());
    EXPECT_TRUE(fs::is_directory(live)) << "the folder of a build under way was removed";
    EXPECT_TRUE(fs::is_directory(dead)) << "cleaned while a build held the parent";
  }
  EXPECT_FALSE(fs::exists(live)) << "the build removes its own folder";
  remove_stale_staging(dir.path());
  EXPECT_FALSE(fs::exists(dead));
}

}  // namespace
}  // namespace kelvo::store::sample
