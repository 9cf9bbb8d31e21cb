/*
 * Checks Bundle::open_reader against the file states a bundle folder can be in: a log with no
 * index, an empty leftover index, a writer still open, and folder names full of URI characters.
 * Each test sets up a real bundle in a temporary folder and compares the title the reader sees.
 */
#include "store/bundle/bundle.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using testing::entries;
using testing::TempDir;

// Gives the error text in place of a title, so a failed query shows its cause in the EXPECT_EQ
// output.
std::string title_of(Bundle& bundle) {
  // The argument of value_or is built on success too, so the inner test keeps error() from being
  // called on a result that holds a title.
  const auto title = bundle.connection().query_text("SELECT title FROM projects");
  return title.value_or("error: " + (title ? "" : title.error().message));
}

TEST(ReadCopy, IncludesChangesOfALogWithoutItsIndex) {
  const TempDir dir;
  const fs::path live = dir.path() / "live.kelvo";
  const fs::path left = dir.path() / "left.kelvo";
  auto bundle = Bundle::create(live, "p1", "Film");
  ASSERT_TRUE(bundle);
  // With automatic checkpoints off and `bundle` still open, the new title stays in the -wal file;
  // the copied database file alone would still say "Film".
  ASSERT_TRUE(bundle->connection().execute_batch(
      "PRAGMA wal_autocheckpoint = 0; UPDATE projects SET title = 'Only in the log'"));
  // What a program that died mid-session leaves: the file and its log, no index.
  fs::create_directory(left);
  fs::copy_file(live / "project.sqlite", left / "project.sqlite");
  fs::copy_file(live / "project.sqlite-wal", left / "project.sqlite-wal");
  const auto before = entries(left);

  auto reader = Bundle::open_reader(left);
  ASSERT_TRUE(reader) << to_string(reader.error());
  EXPECT_EQ(title_of(*reader), "Only in the log");
  EXPECT_EQ(entries(left), before);
}

TEST(ReadCopy, ReadsAFileWithALeftoverIndexDirectly) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  ASSERT_TRUE(Bundle::create(folder, "p1", "Film"));
  std::ofstream(folder / "project.sqlite-shm") << "";
  auto reader = Bundle::open_reader(folder);
  ASSERT_TRUE(reader) << to_string(reader.error());
  EXPECT_EQ(title_of(*reader), "Film");
}

TEST(ReadCopy, SeesCommittedChangesOfABundleOpenElsewhere) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  auto writer = Bundle::create(folder, "p1", "Film");
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->connection().execute("UPDATE projects SET title = 'Committed'"));
  auto reader = Bundle::open_reader(folder);
  ASSERT_TRUE(reader) << to_string(reader.error());
  EXPECT_EQ(title_of(*reader), "Committed");
  ASSERT_TRUE(writer->connection().execute("UPDATE projects SET title = 'Later'"));
  EXPECT_EQ(title_of(*reader), "Committed") << "a copy never follows later changes";
}

TEST(ReadCopy, FolderNamesThatLookLikeUriSyntaxOpenTheRightFile) {
  const TempDir dir;
  // In a URI, '?' would start a query, '#' a fragment, and "c%41d" would decode to "cAd".
  for (const std::string name : {"a?mode=rwc", "b#c", "c%41d", "d e&f=g"}) {
    const fs::path folder = dir.path() / name;
    ASSERT_TRUE(Bundle::create(folder, "p1", name));
    auto reader = Bundle::open_reader(folder);
    ASSERT_TRUE(reader) << name << ": " << to_string(reader.error());
    EXPECT_EQ(title_of(*reader), name);
  }
}

}  // namespace
}  // namespace kelvo::store::bundle
