#include "desktop/output/export_file.hpp"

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

TEST_F(ExportFile, WritesTheBytesWithTheUmaskAppliedAndLeavesNoTemporaryFile) {
  const mode_t previous = ::umask(027);
  const fs::path target = folder_ / "out.pdf";
  const auto saved = save_new(target, std::string("%PDF\0bytes", 10));
  ::umask(previous);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(contents(target), std::string("%PDF\0bytes", 10));
  struct stat info {};
  ASSERT_EQ(::stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640U);
  EXPECT_EQ(entries(), 1U);
  const auto again = save_new(target, "other");
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), target.string() + " already exists. Choose a different filename.");
  EXPECT_EQ(contents(target), std::string("%PDF\0bytes", 10));
  EXPECT_EQ(entries(), 1U);
}

TEST_F(ExportFile, AMissingFolderGivesTheSystemsText) {
  const auto saved = save_new(folder_ / "absent" / "out.pdf", "x");
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("No such file or directory"), std::string::npos) << saved.error();
  EXPECT_FALSE(fs::exists(folder_ / "absent"));
}

}  // namespace
}  // namespace kelvo::desktop::output
