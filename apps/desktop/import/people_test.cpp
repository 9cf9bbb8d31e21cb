/*
 * Drives the contacts import by command name and JSON arguments against a project on disk, so path
 * checks, reading, parsing and the edit are tested together. Snapshots are compared as JSON text
 * taken before and after, which shows both that a rejected file leaves nothing behind and that
 * undo and redo lose nothing.
 */
#include "desktop/import/people.hpp"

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
using testing::DiskProject;
using testing::TestApp;

// json::to_text quotes and escapes the path, so a quote or backslash in it keeps the JSON valid.
std::string args(const fs::path& path) {
  return fmt::format(R"({{"path":{}}})", json::to_text(path.string()));
}

// The files that add nobody come first, so one comparison with the starting snapshot covers them
// all; the good file follows in the same app.
TEST(ImportPeopleCsv, AddsEveryoneOrNobody) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  // The second record has no first name, which is allowed: the last name alone becomes the name,
  // Park.
  testing::write(dir / "crew.csv", "First Name,Last Name,Dept\nAnn,Lee,Camera\n,Park,Grip\n");
  testing::write(dir / "bad.csv", "Name,Dept\nAnn,Camera\n,Grip\nBob,Grip,extra\n");
  testing::write(dir / "header.csv", "Name\n");
  testing::write(dir / "big.csv", std::string(max_contacts_bytes + 1, 'a'));
  fs::create_directory(dir / "folder.csv");
  // A link to a regular file is accepted below, unlike the folder.
  fs::create_symlink(dir / "crew.csv", dir / "link.csv");
  TestApp app(project.folder, true);
  const std::string before = app.invoke("get_project_snapshot").json;
  struct Case {
    std::string_view fault;
    fs::path path;
    std::string reply;
  };
  const Case cases[] = {
      {"folder", dir / "folder.csv", R"({"Message":"Choose a regular CSV file."})"},
      {"one byte over 16 MiB", dir / "big.csv",
       R"({"Message":"Contact CSV files must be 16 MB or smaller."})"},
      {"header only", dir / "header.csv", R"({"imported":0,"errors":[]})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app.invoke("import_people_csv", args(c.path)).json, c.reply) << c.fault;
  const Reply rejected = app.invoke("import_people_csv", args(dir / "bad.csv"));
  // Rejected rows still make an ok reply; the refusal is in the error list.
  ASSERT_TRUE(rejected.ok);
  auto result = json::from_text<PeopleImport>(rejected.json);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->imported, 0u);
  ASSERT_EQ(result->errors.size(), 2u);
  EXPECT_EQ(
      result->errors[0],
      (ContactRowError{.row = 3, .message = "Name is required and must contain valid text."}));
  EXPECT_EQ(result->errors[1].row, 4u);
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before);
  EXPECT_TRUE(app.events.emitted().empty());

  EXPECT_EQ(app.invoke("import_people_csv", args(dir / "link.csv")).json,
            R"({"imported":2,"errors":[]})");
  auto after = json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
  ASSERT_TRUE(after);
  std::vector<std::string> names;
  for (const auto& [id, person] : after->people) names.push_back(person.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Ann Lee", "Park"}));
  // One undo takes back both people, since they were added as one batch.
  ASSERT_TRUE(app.invoke("undo").ok);
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before);
}

// Beside people already there (one of them named as a new row is), an
// import adds everyone anew; one undo puts the project back exactly as it
// was, and a redo exactly as the import left it.
TEST(ImportPeopleCsv, UndoAndRedoRestoreTheProjectExactly) {
  DiskProject project;
  const fs::path dir = project.dir.path();
  testing::write(dir / "first.csv", "Name,Dept,Role,Phone\nAnn Lee,Camera,1st AC,+1 555 0100\n");
  std::string crew = "First Name,Last Name,Dept,Role,Email,Dietary\nAnn,Lee,Camera,Operator,,\n";
  // The quoted last names hold a comma, as in "Crew, 5", so each must be read as one field.
  for (int i = 0; i < 300; ++i) {
    crew += fmt::format("Person{},\"Crew, {}\",{},Role {},p{}@example.com,{}\n", i, i,
                        i % 3 == 0 ? "Production" : "Grip", i, i, i % 7 == 0 ? "Vegan" : "");
  }
  testing::write(dir / "crew.csv", crew);
  TestApp app(project.folder, true);
  ASSERT_EQ(app.invoke("import_people_csv", args(dir / "first.csv")).json,
            R"({"imported":1,"errors":[]})");
  const std::string before = app.invoke("get_project_snapshot").json;
  ASSERT_EQ(app.invoke("import_people_csv", args(dir / "crew.csv")).json,
            R"({"imported":301,"errors":[]})");
  const std::string after = app.invoke("get_project_snapshot").json;
  auto imported = json::from_text<ProjectSnapshot>(after);
  ASSERT_TRUE(imported);
  // One person from first.csv, plus Ann Lee and the 300 generated ones.
  ASSERT_EQ(imported->people.size(), 302u);
  std::size_t lees = 0;
  for (const auto& [id, person] : imported->people) lees += person.name == "Ann Lee" ? 1 : 0;
  EXPECT_EQ(lees, 2u);
  // The second round undoes a redone edit, so the ids must survive a redo unchanged.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(app.invoke("undo").ok);
    EXPECT_EQ(app.invoke("get_project_snapshot").json, before) << round;
    ASSERT_TRUE(app.invoke("redo").ok);
    EXPECT_EQ(app.invoke("get_project_snapshot").json, after) << round;
  }
}

}  // namespace
}  // namespace kelvo::desktop::imports
