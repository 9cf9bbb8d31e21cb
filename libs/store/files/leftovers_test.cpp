// What a killed writer leaves is cleared; everything else in the folder, and
// every temporary still being written, is not.
#include "store/files/leftovers.hpp"

#include "store/files/temp_file.hpp"
#include "store/testing/killed_at_temporary.hpp"
#include "store/testing/system_temp.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>

namespace kelvo::store::files {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.insert(entry.path().filename());
  return found;
}

void write(const fs::path& file, const std::string& text = "x") {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(Leftovers, RemovesOnlyTheProgramsAbandonedTemporaries) {
  const testing::TempDir dir;
  const fs::path folder = dir.path();
  const fs::path outside = dir.path() / "outside";
  fs::create_directory(outside);
  write(outside / "kept.pdf");

  struct Case {
    std::string name;
    void (*make)(const fs::path&, const fs::path& outside);
    bool removed;
  };
  const Case cases[] = {
      {".kelvo-tmp-Ab12Cd", [](const fs::path& p, const fs::path&) { write(p); }, true},
      {".kelvo-staging-Zz09Yy",
       [](const fs::path& p, const fs::path&) {
         fs::create_directories(p / "bundle" / "assets");
         write(p / "bundle" / "project.sqlite");
       },
       true},
      // Another program's names, and near misses of ours.
      {".tmpAb12Cd", [](const fs::path& p, const fs::path&) { write(p); }, false},
      {".hidden", [](const fs::path& p, const fs::path&) { write(p); }, false},
      {".kelvo-tmp-Ab12C", [](const fs::path& p, const fs::path&) { write(p); }, false},
      {".kelvo-tmp-Ab12Cd7", [](const fs::path& p, const fs::path&) { write(p); }, false},
      {".kelvo-tmp-Ab-2Cd", [](const fs::path& p, const fs::path&) { write(p); }, false},
      {"kelvo-tmp-Ab12Cd", [](const fs::path& p, const fs::path&) { write(p); }, false},
      // Our names on the wrong kind of entry.
      {".kelvo-tmp-Folder", [](const fs::path& p, const fs::path&) { fs::create_directory(p); },
       false},
      {".kelvo-staging-File00", [](const fs::path& p, const fs::path&) { write(p); }, false},
      {".kelvo-tmp-Fifo00", [](const fs::path& p, const fs::path&) { ::mkfifo(p.c_str(), 0600); },
       false},
      {".kelvo-tmp-Link00",
       [](const fs::path& p, const fs::path& out) { fs::create_symlink(out / "kept.pdf", p); },
       false},
      {".kelvo-staging-Link00",
       [](const fs::path& p, const fs::path& out) { fs::create_directory_symlink(out, p); }, false},
      // SQLite's side files of a backup cut short, its temporary abandoned
      // (above) or already gone.
      {".kelvo-tmp-Ab12Cd-journal", [](const fs::path& p, const fs::path&) { write(p); }, true},
      {".kelvo-tmp-Gone00-journal", [](const fs::path& p, const fs::path&) { write(p); }, true},
      {".kelvo-tmp-Gone00-wal", [](const fs::path& p, const fs::path&) { write(p); }, true},
      {".kelvo-tmp-Gone00-shm", [](const fs::path& p, const fs::path&) { write(p); }, true},
      {".kelvo-tmp-Gone0-journal", [](const fs::path& p, const fs::path&) { write(p); }, false},
      {".kelvo-tmp-Gone00-journal1", [](const fs::path& p, const fs::path&) { write(p); }, false},
      {".kelvo-staging-Zz09Yy-journal", [](const fs::path& p, const fs::path&) { write(p); },
       false},
      {".kelvo-tmp-Link01-journal",
       [](const fs::path& p, const fs::path& out) { fs::create_symlink(out / "kept.pdf", p); },
       false},
  };
  for (const Case& c : cases) c.make(folder / c.name, outside);

  remove_leftovers(folder);

  const std::set<std::string> left = names(folder);
  for (const Case& c : cases) EXPECT_EQ(!left.contains(c.name), c.removed) << c.name;
  EXPECT_TRUE(fs::exists(outside / "kept.pdf"));
}

TEST(Leftovers, NeverTouchesATemporaryStillBeingWritten) {
  const testing::TempDir dir;
  auto file = TempFile::create(dir.path());
  auto folder = TempFolder::create(dir.path());
  ASSERT_TRUE(file && folder);
  write(folder->path() / "part");
  const fs::path journal = file->path().string() + "-journal";  // a backup under way
  write(journal);

  remove_leftovers(dir.path());

  EXPECT_TRUE(fs::exists(file->path()));
  EXPECT_TRUE(fs::exists(journal));
  EXPECT_TRUE(fs::exists(folder->path() / "part"));
  EXPECT_TRUE(is_temp_name(file->path().filename().string(), TempKind::File));
  EXPECT_TRUE(is_temp_name(folder->path().filename().string(), TempKind::Folder));
}

TEST(Leftovers, ATemporaryOfAKilledProcessIsRemovedWhileALiveOneStays) {
  const testing::TempDir dir;
  const auto live = TempFile::create(dir.path());
  ASSERT_TRUE(live);
  const auto killed = testing::killed_at_temporary([&] { (void)TempFile::create(dir.path()); });
  ASSERT_TRUE(killed);
  ASSERT_TRUE(fs::exists(*killed)) << "a killed writer leaves its temporary";

  remove_leftovers(dir.path());

  EXPECT_FALSE(fs::exists(*killed));
  EXPECT_TRUE(fs::exists(live->path()));
}

TEST(Leftovers, APrivateFolderOfAKilledProcessGoesAtTheNextSystemTempCleanUp) {
  const testing::SystemTemp temp;
  const mode_t mask = ::umask(0);  // the widest mask a user could have
  auto live = TempFolder::create_private_in_system_temp();
  ::umask(mask);
  ASSERT_TRUE(live);
  EXPECT_EQ(live->path().parent_path(), fs::canonical(temp.path()));
  EXPECT_EQ(fs::status(live->path()).permissions(), fs::perms::owner_all);
  const auto killed =
      testing::killed_at_temporary([] { (void)TempFolder::create_private_in_system_temp(); });
  ASSERT_TRUE(killed);
  write(*killed / "out.pdf", "crew phone numbers");

  remove_system_temp_leftovers();

  EXPECT_FALSE(fs::exists(*killed));
  EXPECT_TRUE(fs::exists(live->path()));
}

TEST(Leftovers, AMissingFolderIsNoFault) {
  const testing::TempDir dir;
  remove_leftovers(dir.path() / "absent");
  EXPECT_FALSE(fs::exists(dir.path() / "absent"));
}

}  // namespace
}  // namespace kelvo::store::files
