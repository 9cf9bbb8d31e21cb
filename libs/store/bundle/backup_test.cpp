/*
 * Exercises backup on real files, directly and once through Bundle::snapshot. The tests cover what
 * the copy contains, its permissions, and the refusals: a taken name, a target without a folder
 * and a damaged source. Several list the whole folder afterwards, because a stray temporary or
 * side file would be as much a failure as a wrong copy. Each test builds its own bundle or
 * database, so they share no state and run in any order.
 */
#include "store/bundle/backup.hpp"

#include "store/bundle/bundle.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::raw_connection;
using testing::run_sql;
using testing::TempDir;

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The new title is committed through a connection in write-ahead-log mode, so it may still be only
// in the log; copying project.sqlite by itself could miss it.
TEST(DatabaseBackup, OfALoggedDatabaseIsOneSelfContainedFile) {
  const TempDir dir;
  auto bundle = Bundle::create(dir.path() / "film.kelvo", "p1", "Film");
  ASSERT_TRUE(bundle);
  ASSERT_TRUE(bundle->connection().execute("UPDATE projects SET title = 'Logged only'"));
  const fs::path target = dir.path() / "copies" / "copy.sqlite";
  // A folder of its own, so that the listing at the end shows the copy and whatever was left
  // beside it, not the bundle.
  fs::create_directory(target.parent_path());
  ASSERT_TRUE(backup(bundle->connection(), target, IntegrityCheck::Run));
  {
    // The block closes this connection before the folder is listed, so files it might make are not
    // blamed on backup.
    auto copy = raw_connection(target);
    EXPECT_EQ(copy.query_text("PRAGMA journal_mode").value_or(""), "delete");
    EXPECT_EQ(copy.query_text("SELECT title FROM projects").value_or(""), "Logged only");
    EXPECT_EQ(copy.query_integer("PRAGMA user_version").value_or(-1), 12);
  }
  EXPECT_EQ(entries(target.parent_path()), std::vector<std::string>{"copy.sqlite"});
}

TEST(DatabaseBackup, IsNeverMoreOpenThanTheDatabaseItCopies) {
  for (const auto source : {fs::perms(0644), fs::perms(0640), fs::perms(0600)}) {
    const TempDir dir;
    auto bundle = Bundle::create(dir.path() / "film.kelvo", "p1", "Film");
    ASSERT_TRUE(bundle);
    fs::permissions(dir.path() / "film.kelvo" / "project.sqlite", source);
    // The mask belongs to the whole process, so it is put back straight after the snapshot, before
    // an assertion can leave the test.
    const mode_t mask = ::umask(0);  // the widest mask a user could have
    const auto written = bundle->snapshot("before");
    ::umask(mask);
    ASSERT_TRUE(written) << to_string(written.error());
    // Equality is stricter than the test's name: a 0640 source must give exactly 0640, neither
    // wider nor narrower.
    EXPECT_EQ(fs::status(*written).permissions(), source)
        << static_cast<unsigned>(source) << " copied as "
        << static_cast<unsigned>(fs::status(*written).permissions());
  }
}

TEST(DatabaseBackup, NeverReplacesAnExistingFile) {
  const TempDir dir;
  auto bundle = Bundle::create_in_memory("p1", "Film");
  ASSERT_TRUE(bundle);
  const fs::path target = dir.path() / "taken.sqlite";
  // The unnamed stream closes at the end of the statement, so the text is on file before the
  // backup starts.
  std::ofstream(target) << "precious";
  // earlier temporary names do not stand in the way
  std::ofstream(dir.path() / ".tmpAAAAAA") << "";
  // The name is refused only at the final move, after a full copy was made, so the listing below
  // also shows that the temporary file was removed.
  const auto written = backup(bundle->connection(), target, IntegrityCheck::Run);
  ASSERT_FALSE(written);
  EXPECT_EQ(to_string(written.error()), "File exists");
  EXPECT_EQ(contents(target), "precious");
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{".tmpAAAAAA", "taken.sqlite"}));
  ASSERT_TRUE(backup(bundle->connection(), dir.path() / "fresh.sqlite", IntegrityCheck::Skip));
  EXPECT_EQ(entries(dir.path()),
            (std::vector<std::string>{".tmpAAAAAA", "fresh.sqlite", "taken.sqlite"}));
}

TEST(DatabaseBackup, RefusesATargetWithoutAFolder) {
  auto bundle = Bundle::create_in_memory("p1", "Film");
  ASSERT_TRUE(bundle);
  // One path for each half of the check in backup: the first is empty, the second has no relative
  // part.
  for (const fs::path& target : {fs::path(), fs::path("/")}) {
    const auto written = backup(bundle->connection(), target, IntegrityCheck::Skip);
    ASSERT_FALSE(written) << target;
    EXPECT_EQ(to_string(written.error()), "Expected a plain snapshot filename.") << target;
  }
}

TEST(DatabaseBackup, CheckedCopyOfADamagedDatabaseIsRefusedAndRemoved) {
  const TempDir dir;
  const fs::path damaged = dir.path() / "damaged.sqlite";
  {
    // Closed at the end of the block, so SQLite no longer has the file open when its bytes are
    // edited.
    auto connection = raw_connection(damaged);
    run_sql(connection,
            "CREATE TABLE t (x TEXT); CREATE INDEX tx ON t(x);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO t SELECT printf('row %08d', i) FROM n");
  }
  {
    // Swap the index's entries for the table's, page for page: each page
    // stays well formed, but the index no longer matches its table.
    std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
    std::string page(4096, '\0');
    // Offset 20480 skips five pages of 4096 bytes, so the sixth is changed.
    file.seekg(4096 * 5);
    file.read(page.data(), 4096);
    // One byte for one byte keeps every length and offset: a stored "row 00000042" becomes "qow
    // 00000042".
    for (char& c : page) c = c == 'r' ? 'q' : c;
    file.seekp(4096 * 5);
    file.write(page.data(), 4096);
  }
  auto source = raw_connection(damaged, SQLITE_OPEN_READONLY);
  const fs::path target = dir.path() / "copy.sqlite";
  const auto written = backup(source, target, IntegrityCheck::Run);
  ASSERT_FALSE(written);
  const std::string text = to_string(written.error());
  // Only the prefix is fixed; the rest is SQLite's own report.
  EXPECT_TRUE(text.starts_with("The pre-migration backup failed SQLite integrity checking: "))
      << text;
  // A sound copy would answer "ok", so this shows the refusal carries a real finding.
  EXPECT_NE(text, "The pre-migration backup failed SQLite integrity checking: ok");
  // Neither the target nor the temporary copy may remain.
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"damaged.sqlite"});
}

}  // namespace
}  // namespace kelvo::store::bundle
