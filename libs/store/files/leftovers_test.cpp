// What a killed writer leaves is cleared; everything else in the folder, and
// every temporary still being written, is not.
#include "store/files/leftovers.hpp"

#include "store/files/temp_file.hpp"
#include "store/testing/killed_at_temporary.hpp"
#include "store/testing/system_temp.hpp"
#include "store/testing/temp_dir.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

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

// A folder holding "kept.pdf", for links that must not be followed.
fs::path folder_a_link_may_name(const fs::path& parent) {
  const fs::path outside = parent / "outside";
  fs::create_directory(outside);
  write(outside / "kept.pdf");
  return outside;
}

TEST(Leftovers, RemovesOnlyTheProgramsAbandonedTemporaries) {
  const testing::TempDir dir;
  const fs::path folder = dir.path();
  const fs::path outside = folder_a_link_may_name(dir.path());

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

bool is_tmpfs(const fs::path& folder) {
  struct statfs mounted {};
  return ::statfs(folder.c_str(), &mounted) == 0 && mounted.f_type == TMPFS_MAGIC;
}

TEST(Leftovers, AScratchFolderStaysOffTheDiskWhereMemoryHasRoomAndIsClearedThere) {
  {
    const testing::SystemTemp temp;
    const auto chosen = scratch_folder(0);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, temp.path()) << "$TMPDIR is the user's choice";
  }
  const testing::WithoutTmpdir without;
  if (is_tmpfs("/tmp") || !is_tmpfs(shared_memory_folder))
    GTEST_SKIP() << "needs /tmp on a disk and /dev/shm in memory";
  const auto roomy = scratch_folder(1 << 20);
  const auto too_big = scratch_folder(std::uint64_t{1} << 62);
  ASSERT_TRUE(roomy && too_big);
  EXPECT_EQ(*roomy, shared_memory_folder);
  EXPECT_EQ(*too_big, "/tmp") << "a job memory cannot hold goes to the disk";

  const auto live = TempFolder::create_private_scratch(1 << 20);
  ASSERT_TRUE(live);
  EXPECT_EQ(live->path().parent_path(), shared_memory_folder);
  EXPECT_EQ(fs::status(live->path()).permissions(), fs::perms::owner_all);
  const auto killed =
      testing::killed_at_temporary([] { (void)TempFolder::create_private_scratch(1 << 20); });
  ASSERT_TRUE(killed);
  write(*killed / "out.pdf", "crew phone numbers");

  remove_system_temp_leftovers();

  EXPECT_FALSE(fs::exists(*killed));
  EXPECT_TRUE(fs::exists(live->path()));
}

// Sets the entry's (not a link's target's) modification time `age` back.
void age_by(const fs::path& entry, std::chrono::seconds age) {
  const timespec then{.tv_sec = std::time(nullptr) - age.count(), .tv_nsec = 0};
  const timespec times[] = {then, then};
  ASSERT_EQ(::utimensat(AT_FDCWD, entry.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << entry;
}

TEST(Leftovers, TheSystemTempLosesOnlyTheEarlierVersionsFoldersTooOldToBeInUse) {
  using namespace std::chrono_literals;
  const testing::SystemTemp temp;
  const testing::TempDir elsewhere;
  const fs::path outside = folder_a_link_may_name(elsewhere.path());

  struct Case {
    std::string name;
    void (*make)(const fs::path&, const fs::path& outside);
    std::chrono::seconds age;
    bool removed;
  };
  const auto folder_with_pdf = [](const fs::path& p, const fs::path&) {
    fs::create_directories(p / "assets");
    write(p / "print.pdf", "crew phone numbers");
  };
  const auto folder = [](const fs::path& p, const fs::path&) { fs::create_directory(p); };
  std::vector<Case> cases = {
      {"kelvo-typeset-Ab12Cd", folder_with_pdf, 2h, true},
      {"kelvo-workbook-Zz09Yy", folder_with_pdf, 30 * 24h, true},
      // Perhaps a compile or a workbook of an earlier version still running.
      {"kelvo-typeset-Recent", folder_with_pdf, 0s, false},
      {"kelvo-workbook-Recent", folder_with_pdf, 50min, false},
      // Names those versions never made.
      {"kelvo-typeset-Ab12C", folder, 2h, false},
      {"kelvo-typeset-Ab12Cd7", folder, 2h, false},
      {"kelvo-typeset-Ab-2Cd", folder, 2h, false},
      {"kelvo-workbook-2026Q1-draft", folder, 2h, false},
      {"kelvo-typst-Ab12Cd", folder, 2h, false},
      {".kelvo-typeset-Ab12Cd", folder, 2h, false},
      {"Kelvo-typeset-Ab12Cd", folder, 2h, false},
      // The right name on the wrong kind of entry.
      {"kelvo-typeset-File00", [](const fs::path& p, const fs::path&) { write(p); }, 2h, false},
      {"kelvo-typeset-Link00",
       [](const fs::path& p, const fs::path& out) {
         age_by(out, 2h);
         fs::create_directory_symlink(out, p);
       },
       2h, false},
  };
  if (::geteuid() == 0) {
    cases.push_back({"kelvo-typeset-Other0",
                     [](const fs::path& p, const fs::path&) {
                       fs::create_directory(p);
                       ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
                     },
                     2h, false});
  }
  for (const Case& c : cases) {
    c.make(temp.path() / c.name, outside);
    age_by(temp.path() / c.name, c.age);
  }
  // Outside the system temp the same names are a user's own.
  folder_with_pdf(elsewhere.path() / "kelvo-typeset-Ab12Cd", outside);
  age_by(elsewhere.path() / "kelvo-typeset-Ab12Cd", 2h);

  remove_system_temp_leftovers();
  remove_leftovers(elsewhere.path());

  const std::set<std::string> left = names(temp.path());
  for (const Case& c : cases) EXPECT_EQ(!left.contains(c.name), c.removed) << c.name;
  EXPECT_TRUE(fs::exists(outside / "kept.pdf"));
  EXPECT_TRUE(fs::exists(elsewhere.path() / "kelvo-typeset-Ab12Cd" / "print.pdf"));
}

TEST(Leftovers, AMissingFolderIsNoFault) {
  const testing::TempDir dir;
  remove_leftovers(dir.path() / "absent");
  EXPECT_FALSE(fs::exists(dir.path() / "absent"));
}

}  // namespace
}  // namespace kelvo::store::files
