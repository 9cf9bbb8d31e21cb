// A writer killed at random moments never costs a committed row, never
// leaves a partly written asset under its final name, and never leaves a
// bundle that fails to open or to pass SQLite's integrity check.
#include "store/bundle/bundle.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <random>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;

constexpr int rounds = 50;
constexpr int saves_every = 7;
constexpr int assets_every = 5;

// The child: commits numbered rows one transaction at a time, reporting each
// number on `report` only once its commit returned. Never returns.
[[noreturn]] void write_until_killed(const fs::path& folder, int report) {
  auto bundle = Bundle::open(folder);
  if (!bundle) _exit(2);
  auto& db = bundle->connection();
  auto count = db.query_integer("SELECT count(*) FROM undo_log");
  if (!count) _exit(3);
  for (std::int64_t n = *count + 1;; ++n) {
    if (!db.execute_batch("BEGIN IMMEDIATE")) _exit(4);
    if (!db.execute("INSERT INTO undo_log (project_id, command_json, inverse_json, source) "
                    "VALUES ('p1', json_object('n', ?1), '{}', 'ui')",
                    n)) {
      _exit(5);
    }
    if (!db.execute_batch("COMMIT")) _exit(6);
    if (::write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(7);
    if (n % saves_every == 0) (void)bundle->save();
    if (n % assets_every == 0) {
      const std::string text = "%PDF-" + std::to_string(n);
      if (!bundle->store_asset_bytes("n.pdf", Bytes(text.begin(), text.end()), false)) _exit(8);
    }
  }
}

// The last number the child reported before it died (0 for none).
std::int64_t last_reported(int report) {
  std::int64_t last = 0;
  std::int64_t n = 0;
  while (::read(report, &n, sizeof n) == static_cast<ssize_t>(sizeof n)) last = n;
  return last;
}

TEST(BundleCrash, KilledWriterLosesNoCommittedRow) {
  const testing::TempDir dir;
  const fs::path folder = dir.path() / "film.kelvo";
  ASSERT_TRUE(Bundle::create(folder, "p1", "Film"));
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> lifetime_us(0, 30'000);
  std::int64_t committed_in_all = 0;

  for (int round = 0; round < rounds; ++round) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      write_until_killed(folder, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    ::usleep(static_cast<useconds_t>(lifetime_us(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the writer failed on its own: exit " << WEXITSTATUS(status);
    const std::int64_t committed = last_reported(pipe_ends[0]);
    committed_in_all = std::max(committed_in_all, committed);
    ::close(pipe_ends[0]);

    auto bundle = Bundle::open(folder);
    ASSERT_TRUE(bundle) << "round " << round << ", seed " << seed << ": "
                        << to_string(bundle.error());
    auto& db = bundle->connection();
    EXPECT_EQ(db.query_text("PRAGMA integrity_check").value_or(""), "ok") << "round " << round;
    const auto rows = db.query_integer("SELECT count(*) FROM undo_log");
    const auto highest =
        db.query_integer("SELECT ifnull(max(command_json ->> '$.n'), 0) FROM undo_log");
    ASSERT_TRUE(rows && highest);
    EXPECT_GE(*rows, committed) << "round " << round << ", seed " << seed;
    EXPECT_EQ(*rows, *highest) << "rows missing below the newest, round " << round;
    for (const auto& entry : fs::directory_iterator(folder / "assets")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".tmp")) continue;  // a write the kill cut short
      EXPECT_TRUE(bundle->read_asset_bytes("a", ProjectAsset{.sha256 = name}))
          << "partly written asset " << name;
    }
  }
  EXPECT_GT(committed_in_all, 0) << "no writer lived long enough to commit";
}

}  // namespace
}  // namespace kelvo::store::bundle
