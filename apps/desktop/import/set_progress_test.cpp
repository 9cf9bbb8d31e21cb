/*
 * Drives the set-progress import through the app's command interface with files that must be
 * refused, compares the whole replies, and checks at the end that no history was written.
 */
#include "desktop/import/set_progress.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kelvo::desktop::imports {
namespace {

namespace fs = std::filesystem;

TEST(ImportSetProgressJson, FileAndReaderRefusalsCarryNoPrefixAndChangeNothing) {
  testing::DiskProject project;
  const fs::path dir = project.dir.path();
  // The name ends in .json, so the refusal has to come from the file's type.
  fs::create_directory(dir / "folder.json");
  testing::write(dir / "progress", R"({"version":2})");
  // 1,048,577 is 1024 x 1024 + 1, the smallest size over the limit. Spaces alone are not JSON
  // either, so the expected sentence also shows that size is judged before syntax.
  testing::write(dir / "big.json", std::string(1'048'577, ' '));
  testing::TestApp app(project.folder, true);
  struct Case {
    std::string_view fault;
    fs::path path;
    std::string_view sentence;
  };
  const Case cases[] = {
      {"folder", dir / "folder.json", "Choose a regular set progress JSON file."},
      {"one byte over 1 MiB", dir / "big.json", "Set progress file is larger than 1 MiB."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke("import_set_progress_json",
                         fmt::format(R"({{"path":{}}})", json::to_text(c.path.string()))),
              failure_reply(ErrorForm::Message, std::string(c.sentence)))
        << c.fault;
  }
  // Any extension, or none, reaches the reader.
  const Reply unversioned =
      app.invoke("import_set_progress_json",
                 fmt::format(R"({{"path":{}}})", json::to_text((dir / "progress").string())));
  // The text {"version":2} is 13 characters long, so column 13 is its closing brace, where the
  // missing field is noticed.
  EXPECT_EQ(unversioned, failure_reply(ErrorForm::Message,
                                       "Invalid set progress JSON: missing field `project_id` at "
                                       "line 1 column 13"));
  EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":0,"redo_depth":0})");
}

}  // namespace
}  // namespace kelvo::desktop::imports
