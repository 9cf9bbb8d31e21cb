/*
 * Runs the Trash and the file manager launcher's process runner against the real system: GIO moves
 * a folder inside a temporary home, and small shell programs stand in for the file manager. Both
 * tests compare what is left on disk or the exact error text.
 */
#include "desktop/shell/linux_services.hpp"

#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kelvo::desktop::shell {
namespace {

namespace fs = std::filesystem;

TEST(GioTrash, MovesTheFolderIntoTheUsersTrash) {
  const store::testing::TempDir home;
  // GLib reads these once, on first use.
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
  // The folder shares the temporary home with the data folder, hence one file system, which lets
  // GIO use the home Trash rather than one at the top of another mount.
  fs::create_directories(home.path() / "films" / "film.kelvo");
  std::ofstream(home.path() / "films" / "film.kelvo" / "project.sqlite") << "db";
  GioTrash trash;
  ASSERT_TRUE(trash.move_to_trash(home.path() / "films" / "film.kelvo"));
  EXPECT_FALSE(fs::exists(home.path() / "films" / "film.kelvo"));
  EXPECT_TRUE(
      fs::exists(home.path() / "data" / "Trash" / "files" / "film.kelvo" / "project.sqlite"));
  const auto missing = trash.move_to_trash(home.path() / "films" / "gone.kelvo");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos)
      << missing.error();
}

TEST(RunFileManager, ReportsHowTheProgramEnded) {
  struct Case {
    std::vector<std::string> argv;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {{"true"}, std::nullopt},
      {{"false"}, "The file manager could not reveal the project (exit status: 1)."},
      {{"sh", "-c", "kill -TERM $$"},
       "The file manager could not reveal the project (signal: 15)."},
      {{"kelvo-no-such-program"}, "No such file or directory"},
  };
  for (const Case& c : cases) {
    const auto ran = run_file_manager(c.argv);
    // Success becomes an empty optional, so one comparison checks both outcome and text; `$$` is
    // the shell's own process id, so that case ends by signal 15, not by an exit status.
    EXPECT_EQ(ran ? std::nullopt : std::optional(ran.error()), c.error) << c.argv[0];
  }
}

}  // namespace
}  // namespace kelvo::desktop::shell
