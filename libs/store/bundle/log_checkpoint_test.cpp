// The bundle's own checkpoint of a full log: copied after the commit that
// filled it, the log started again by the next write, and a save never
// refused for colliding with it.
#include "store/bundle/bundle.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;
using testing::raw_connection;
using testing::run_sql;
using testing::TempDir;

// Well past the 1,000 pages of a full log.
constexpr std::uintmax_t filler_bytes = 8 << 20;

void commit_filler(Bundle& bundle) {
  run_sql(bundle.connection(),
          "CREATE TABLE IF NOT EXISTS filler(b BLOB);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2048) "
          "INSERT INTO filler SELECT randomblob(4000) FROM n");
}

// The frames in the folder's log, asked of a connection of the test's own
// (whose passive checkpoint copies only what no reader still needs).
std::int64_t log_frames(const fs::path& folder) {
  auto connection = raw_connection(folder / "project.sqlite", SQLITE_OPEN_READWRITE);
  auto statement = connection.prepare("PRAGMA wal_checkpoint(PASSIVE)");
  if (!statement || !statement->step().value_or(false)) return -1;
  return statement->integer(1).value_or(-1);
}

TEST(BundleLogCheckpoint, AFullLogIsCopiedAfterItsCommitAndStartsAgainAtTheNextWrite) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  auto bundle = Bundle::create(folder, "p1", "Film");
  ASSERT_TRUE(bundle);
  commit_filler(*bundle);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (fs::file_size(folder / "project.sqlite") < filler_bytes &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_GE(fs::file_size(folder / "project.sqlite"), filler_bytes)
      << "the full log was never copied into the database";
  // The copy may still be finishing; a write after it starts the log again.
  std::int64_t frames = -1;
  for (int write = 0; std::chrono::steady_clock::now() < deadline; ++write) {
    run_sql(bundle->connection(), fmt::format("UPDATE projects SET title = 'Film {}'", write));
    frames = log_frames(folder);
    if (frames >= 0 && frames < 20) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LT(frames, 20) << "the log kept growing after its checkpoint";
  EXPECT_GE(frames, 0);
}

// The salts in the log's header, which SQLite changes whenever the log
// starts again.
std::string log_salts(const fs::path& folder) {
  std::ifstream log(folder / "project.sqlite-wal", std::ios::binary);
  std::string header(24, '\0');
  log.read(header.data(), static_cast<std::streamsize>(header.size()));
  return header.substr(16);
}

// A writer that never pauses stays ahead of every copy the thread makes;
// the log still starts again instead of growing with every commit.
TEST(BundleLogCheckpoint, ALogWrittenWithoutPauseStartsAgain) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  auto bundle = Bundle::create(folder, "p1", "Film");
  ASSERT_TRUE(bundle);
  // A page each: a log that never started again would hold them all (160 MB).
  constexpr int commits = 40'000;
  constexpr int enough = 3;  // more than a copy that happened to catch up
  std::string salts;
  int starts = -1;
  for (int write = 0; write < commits && starts < enough; ++write) {
    ASSERT_TRUE(bundle->connection().execute("UPDATE projects SET title = ?1",
                                             fmt::format("Film {}", write)));
    if (write % 100 != 0) continue;
    if (auto now = log_salts(folder); now != salts) {
      salts = std::move(now);
      ++starts;
    }
  }
  EXPECT_GE(starts, enough);
}

TEST(BundleLogCheckpoint, SaveRightAfterAFullLogWaitsForTheCheckpointAndEmptiesTheLog) {
  const TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  auto bundle = Bundle::create(folder, "p1", "Film");
  ASSERT_TRUE(bundle);
  for (int round = 0; round < 4; ++round) {
    commit_filler(*bundle);
    for (const auto pause : {std::chrono::milliseconds(0), std::chrono::milliseconds(2)}) {
      run_sql(bundle->connection(), "UPDATE filler SET b = randomblob(4000) WHERE rowid % 2 = 0");
      std::this_thread::sleep_for(pause);
      const auto saved = bundle->save();
      ASSERT_TRUE(saved) << "round " << round << ": " << to_string(saved.error());
      EXPECT_EQ(fs::file_size(folder / "project.sqlite-wal"), 0U) << "round " << round;
    }
  }
  ASSERT_TRUE(std::move(*bundle).close());
  EXPECT_EQ(testing::integer_of(folder / "project.sqlite", "SELECT count(*) FROM filler"),
            4 * 2048);
}

}  // namespace
}  // namespace kelvo::store::bundle
