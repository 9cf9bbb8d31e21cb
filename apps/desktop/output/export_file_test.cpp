#include "desktop/output/export_file.hpp"

#include "store/files/temp_file.hpp"
#include "store/testing/killed_at_temporary.hpp"
#include "store/testing/system_temp.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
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
    const mode_t previous = ::umask(mask);
    const fs::path target = folder_ / ("out-" + std::to_string(mask) + ".pdf");
    const auto saved = save_new(target, std::string("%PDF\0bytes", 10));
    ::umask(previous);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(contents(target), std::string("%PDF\0bytes", 10));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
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
  EXPECT_EQ(killed->parent_path(), folder_);
  EXPECT_TRUE(fs::exists(*killed));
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
  const auto live = store::files::TempFolder::create_private_in_system_temp();
  ASSERT_TRUE(live);

  ASSERT_TRUE(ensure_new_target(folder_ / "bible.pdf"));
  EXPECT_FALSE(fs::exists(*killed));
  EXPECT_TRUE(fs::exists(live->path()));
}

TEST_F(ExportFile, AMissingFolderGivesTheSystemsText) {
  const auto saved = save_new(folder_ / "absent" / "out.pdf", "x");
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("No such file or directory"), std::string::npos) << saved.error();
  EXPECT_FALSE(fs::exists(folder_ / "absent"));
}

}  // namespace
}  // namespace kelvo::desktop::output
