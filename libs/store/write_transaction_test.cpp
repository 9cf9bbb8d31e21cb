#include "store/write_transaction.hpp"

#include "store/bundle/bundle.hpp"
#include "store/bundle/project.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/stopped_writer.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::store {
namespace {

namespace fs = std::filesystem;
using bundle::Bundle;
using executor::HistorySource;

Command element(const std::string& id, const std::string& name) {
  return Command{command::SetElement{
      .id = id, .value = Element{.category = "Props", .name = name, .metadata = {}}}};
}

std::string outcome(const Result<executor::Events>& applied) {
  return applied ? "ok" : to_string(applied.error());
}

// One write whose transaction takes a while, as a whole-project read does:
// "ok", or why it failed.
std::string write_lengthily(sqlite::Connection& connection) {
  auto transaction = begin_write(connection);
  if (!transaction) return to_string(transaction.error());
  const auto worked = connection.execute_batch(
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
      "WHERE x < 100000) SELECT count(*) FROM n; "
      "UPDATE projects SET updated_at = CURRENT_TIMESTAMP");
  if (!worked || !transaction->commit()) return "the write failed";
  return "ok";
}

class WriteTransaction : public ::testing::Test {
 protected:
  WriteTransaction() {
    auto created = Bundle::create(folder_, "p1", "Film");
    if (!created || !std::move(*created).close()) std::abort();
  }
  const testing::TempDir dir_;
  const fs::path folder_ = dir_.path() / "film.kelvo";
};

// The writer's transactions take a while (as a whole-project read does) and
// it begins the next one the moment it commits, leaving the lock free for
// next to no time: polling alone would almost never find it free.
TEST_F(WriteTransaction, NewConnectionsFirstWriteGetsItsTurnBesideAContinuousWriter) {
  std::atomic<bool> stop = false;
  std::atomic<int> writes = 0;
  std::atomic<bool> writer_failed = false;
  std::string writer_failure;  // read after the join
  std::thread writer([&] {
    auto bundle = Bundle::open(folder_);
    if (!bundle) {
      writer_failure = to_string(bundle.error());
      writer_failed = true;
      return;
    }
    sqlite::Connection& connection = bundle->connection();
    while (!stop) {
      if (const std::string written = write_lengthily(connection); written != "ok") {
        writer_failure = written;
        writer_failed = true;
      }
      ++writes;
    }
  });
  while (writes < 5 && !writer_failed) std::this_thread::yield();
  for (int session = 0; session < 5; ++session) {
    auto fresh = Bundle::open(folder_);
    ASSERT_TRUE(fresh) << to_string(fresh.error());
    EXPECT_EQ(outcome(fresh->executor().apply(element("fresh", "Lamp"), HistorySource::Ui)), "ok")
        << "session " << session;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(writer_failure, "");
}

// Two writers each begin their next lengthy write the moment the last one
// commits, so every write has to wait for one of the other's. A waiter whose
// stopped mark held the others back would make every write wait out the
// whole bound; a loaded machine makes the odd one do so, and that write
// goes through when tried again.
TEST_F(WriteTransaction, WaiterStoppedAtTheLockHoldsUpNoOtherWriter) {
  const testing::StoppedWriter stopped(folder_);
  ASSERT_TRUE(stopped.stopped());
  constexpr int writes_each = 10;
  constexpr int tries = 3;
  const std::string busy = to_string(refuse(Refusal::ProjectBusy).error());
  std::array<std::vector<std::string>, 2> outcomes;
  std::array<int, 2> waited_out{};
  auto write = [&](std::size_t writer) {
    auto bundle = Bundle::open(folder_);
    if (!bundle) {
      outcomes[writer].push_back(to_string(bundle.error()));
      return;
    }
    for (int n = 0; n < writes_each; ++n) {
      std::string written;
      for (int attempt = 0; attempt < tries && (attempt == 0 || written == busy); ++attempt) {
        const auto start = std::chrono::steady_clock::now();
        written = write_lengthily(bundle->connection());
        if (std::chrono::steady_clock::now() - start >= bundle::busy_timeout) ++waited_out[writer];
      }
      outcomes[writer].push_back(written);
    }
  };
  std::thread first(write, 0);
  std::thread second(write, 1);
  first.join();
  second.join();
  for (const auto& written : outcomes) {
    EXPECT_EQ(written, std::vector<std::string>(writes_each, "ok"));
  }
  EXPECT_LT(waited_out[0] + waited_out[1], writes_each)
      << "tries that waited out the whole bound, for " << 2 * writes_each << " writes";
}

TEST_F(WriteTransaction, LockHeldPastTheWaitIsRefusedAsBusyAndChangesNothing) {
  auto bundle = Bundle::open(folder_);
  ASSERT_TRUE(bundle) << to_string(bundle.error());
  auto holder = testing::raw_connection(folder_ / "project.sqlite");
  testing::run_sql(holder, "BEGIN IMMEDIATE");
  EXPECT_EQ(outcome(bundle->executor().apply(element("e1", "Lamp"), HistorySource::Ui)),
            "Invalid command: The project is busy with another change. Try again in a moment.");
  testing::run_sql(holder, "ROLLBACK");
  EXPECT_EQ(bundle->connection().query_integer("SELECT count(*) FROM elements").value_or(-1), 0);
  EXPECT_EQ(outcome(bundle->executor().apply(element("e1", "Lamp"), HistorySource::Ui)), "ok")
      << "the same write, tried again once the lock is free";
}

}  // namespace
}  // namespace kelvo::store
