/*
 * Runs ensure_new_target and save_new against real folders and judges them by what stays on disk.
 * The fixture gives each test an empty folder; a test puts files or a locked folder there, calls
 * the functions, then compares the returned sentence, the target's bytes and mode, or the count of
 * entries left. Refused paths go through both functions, which must answer with the same sentence.
 * Two tests first let killed_at_temporary leave an abandoned temporary, then check that the next
 * export clears it.
 */
#include "desktop/output/export_file.hpp"

#include "store/files/temp_file.hpp"
#include "store/testing/killed_at_temporary.hpp"
#include "store/testing/system_temp.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace kelvo::desktop::output {
namespace {

namespace fs = std::filesystem;

class ExportFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kelvo-export-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a run that died before TearDown may have left this very
    // folder, and entries() would count its files.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Counts direct children, names with a leading dot included, so a temporary file left beside the
  // target raises the number by one.
  [[nodiscard]] std::size_t entries() const {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }
  fs::path folder_;
};

TEST_F(ExportFile, RefusesPathsWithoutParentOrAlreadyTaken) {
  std::ofstream(folder_ / "taken.pdf") << "old";
  const std::string taken = (folder_ / "taken.pdf").string();
  struct Case {
    fs::path path;
    std::string error;  // empty: accepted
  };
  // parent_path() of "/" is "/" itself, not empty, so the root needs a row beside the empty path.
  const Case cases[] = {
      {"/", "Choose an export file."},
      {"", "Choose an export file."},
      {folder_ / "taken.pdf", taken + " already exists. Choose a different filename."},
      {folder_ / "new.pdf", ""},
  };
  for (const Case& c : cases) {
    const auto checked = ensure_new_target(c.path);
    EXPECT_EQ(checked ? std::string() : checked.error(), c.error) << c.path;
    const auto saved =
        c.error.empty() ? std::expected<void, std::string>() : save_new(c.path, "new");
    EXPECT_EQ(saved ? std::string() : saved.error(), c.error) << c.path;
  }
  EXPECT_EQ(contents(folder_ / "taken.pdf"), "old");
  EXPECT_EQ(entries(), 1U);
}

TEST_F(ExportFile, WritesTheBytesForTheOwnerAloneWhateverTheMaskAndLeavesNoTemporaryFile) {
  // 022 and 0: the usual mask and one that narrows nothing.
  for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{027}}) {
    // The mask belongs to the whole process: it is put back before the first ASSERT, which would
    // leave the test early.
    const mode_t previous = ::umask(mask);
    const fs::path target = folder_ / ("out-" + std::to_string(mask) + ".pdf");
    // The length is given because a plain literal would end at the NUL, after 4 of the 10 bytes.
    const auto saved = save_new(target, std::string("%PDF\0bytes", 10));
    ::umask(previous);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(contents(target), std::string("%PDF\0bytes", 10));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // A file created as 0666 would show 0644 under 022, 0666 under 0 and 0640 under 027; 0600 in
    // all three rounds means the mask has no say.
    EXPECT_EQ(info.st_mode & 07777, 0600U) << "umask " << std::oct << mask;
    fs::remove(target);
  }
  const fs::path target = folder_ / "out.pdf";
  ASSERT_TRUE(save_new(target, std::string("%PDF\0bytes", 10)));
  EXPECT_EQ(entries(), 1U);
  const auto again = save_new(target, "other");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), target.string() + " already exists. Choose a different filename.");
  EXPECT_EQ(contents(target), std::string("%PDF\0bytes", 10));
  EXPECT_EQ(entries(), 1U);
}

TEST_F(ExportFile, AnExportKilledWhileItWritesLeavesNothingOnceTheNextOneIsMade) {
  const auto killed = store::testing::killed_at_temporary(
      [&] { (void)save_new(folder_ / "bible.xlsx", std::string(1 << 20, 'x')); });
  ASSERT_TRUE(killed);
  // The temporary lies in the target's own folder, which keeps the final move within one file
  // system.
  EXPECT_EQ(killed->parent_path(), folder_);
  EXPECT_TRUE(fs::exists(*killed));
  // A hidden file that is not the program's own must survive the sweep; with statement.pdf it
  // makes the 2 entries expected below.
  std::ofstream(folder_ / ".tmpAbC123") << "another program's";

  ASSERT_TRUE(save_new(folder_ / "statement.pdf", "%PDF"));
  EXPECT_FALSE(fs::exists(*killed));
  EXPECT_FALSE(fs::exists(folder_ / "bible.xlsx"));
  EXPECT_TRUE(fs::exists(folder_ / ".tmpAbC123"));
  EXPECT_EQ(entries(), 2U);
}

TEST_F(ExportFile, TheNextExportClearsWhatAKilledCompileLeftInTheSystemTemp) {
  const store::testing::SystemTemp temp;
  const auto killed = store::testing::killed_at_temporary(
      [] { (void)store::files::TempFolder::create_private_in_system_temp(); });
  ASSERT_TRUE(killed);
  // Held until the test ends, so the sweep has to tell a folder still in use from the one whose
  // process was killed.
  const auto live = store::files::TempFolder::create_private_in_system_temp();
  ASSERT_TRUE(live);

  ASSERT_TRUE(ensure_new_target(folder_ / "bible.pdf"));
  EXPECT_FALSE(fs::exists(*killed));
  EXPECT_TRUE(fs::exists(live->path()));
}

TEST_F(ExportFile, AFolderThatCannotTakeTheFileIsRefusedByTheUsersOwnPath) {
  std::ofstream(folder_ / "plain") << "a file";
  struct Case {
    fs::path target;
    std::string error;
  };
  const std::string folder = folder_.string();
  // The sentence names the target's direct parent, not the first ancestor at fault: absent/deeper,
  // though absent is missing too. Below a plain file the system reports "not a directory" rather
  // than "no such file", hence the other wording for plain/sub.
  const Case cases[] = {
      {folder_ / "absent" / "out.pdf",
       folder + "/absent does not exist. Choose a different folder."},
      {folder_ / "absent" / "deeper" / "out.pdf",
       folder + "/absent/deeper does not exist. Choose a different folder."},
      {folder_ / "plain" / "out.pdf",
       folder + "/plain is not a folder. Choose a different folder."},
      {folder_ / "plain" / "sub" / "out.pdf",
       folder + "/plain/sub is not a folder. Choose a different folder."},
  };
  for (const Case& c : cases) {
    const auto checked = ensure_new_target(c.target);
    EXPECT_EQ(checked ? std::string() : checked.error(), c.error) << c.target;
    const auto saved = save_new(c.target, "%PDF");
    EXPECT_EQ(saved ? std::string() : saved.error(), c.error) << c.target;
  }
  EXPECT_EQ(contents(folder_ / "plain"), "a file");
  EXPECT_EQ(entries(), 1U);
}

// Sets or clears the folder's immutable flag; false where the file system
// or the process's privileges do not allow it.
bool set_immutable(const fs::path& folder, bool immutable) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool set = false;
  // The flags are read first so that only the immutable bit changes and the folder's other flags
  // are written back as they were.
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return set;
}

// A folder this process cannot write into: without write permission for
// an ordinary user; immutable for root, whom permissions do not stop.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(fs::path path) : path_(std::move(path)) {
    fs::create_directory(path_);
    made_ = ::geteuid() == 0 ? set_immutable(path_, true) : ::chmod(path_.c_str(), 0555) == 0;
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  // The flag goes first, since an immutable folder refuses chmod. The object dies with the test
  // body, before TearDown, whose remove_all could not delete a folder that is still immutable.
  ~UnwritableFolder() {
    if (::geteuid() == 0) (void)set_immutable(path_, false);
    (void)::chmod(path_.c_str(), 0755);
  }
  [[nodiscard]] bool made() const { return made_; }

 private:
  fs::path path_;
  bool made_ = false;
};

TEST_F(ExportFile, AReadOnlyFolderIsRefusedByItsOwnPathAndKeepsNothing) {
  const UnwritableFolder locked(folder_ / "locked");
  if (!locked.made()) GTEST_SKIP() << "this file system cannot make a folder unwritable";
  const fs::path target = folder_ / "locked" / "out.pdf";
  const std::string error =
      (folder_ / "locked").string() + " is read-only. Choose a different folder.";
  const auto checked = ensure_new_target(target);
  EXPECT_EQ(checked ? std::string() : checked.error(), error);
  const auto saved = save_new(target, "%PDF");
  EXPECT_EQ(saved ? std::string() : saved.error(), error);
  EXPECT_TRUE(fs::is_empty(folder_ / "locked"));
}

}  // namespace
}  // namespace kelvo::desktop::output
