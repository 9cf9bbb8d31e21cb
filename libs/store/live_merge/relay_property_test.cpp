// Three editors of one Live project relay their edits through the service's
// sync model: each copy of one budgeted production gets its own client id,
// takes random edits, undos and redos, and now and then posts its pending
// operations and merges one page of the reply (of a random size, sometimes
// delivered twice). Once everything is relayed, every copy shows the same
// project, the same one a fresh copy shows after merging the whole log at
// once, and every local edit the executor logged is in every log.
#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/live/log.hpp"
#include "store/live/testing/sync_model.hpp"
#include "store/testing/budgeted_production.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::live {
namespace {

using bundle::Bundle;
using store::testing::Generator;
using store::testing::outcome;

constexpr int seeds = 100;
constexpr int steps_per_seed = 60;
constexpr std::size_t editors = 3;
constexpr std::string_view endpoint = "https://live.invalid";

using Key = std::pair<std::string, std::uint64_t>;  // client id, Lamport time

std::set<Key> logged(Bundle& bundle) {
  std::set<Key> out;
  auto rows = log::operations(bundle.connection(), "p1", false, std::nullopt);
  EXPECT_TRUE(rows) << outcome(rows);
  if (rows) {
    for (const log::Stored& row : *rows) {
      out.emplace(row.operation.client_id, row.operation.lamport);
    }
  }
  return out;
}

std::uint64_t newest_of(Bundle& bundle, std::string_view client) {
  auto newest = bundle.connection().query_integer(
      "SELECT coalesce(max(lamport), 0) FROM op_log WHERE client_id = ?1", client);
  EXPECT_TRUE(newest);
  return newest ? static_cast<std::uint64_t>(*newest) : 0;
}

std::string state(Bundle& bundle) {
  auto project = bundle.project_snapshot();
  return project ? json::to_text(*project) : "error: " + outcome(project);
}

class Relay {
 public:
  Relay(std::uint32_t seed, const std::filesystem::path& start, const std::filesystem::path& dir)
      : generate_(seed) {
    for (std::size_t i = 0; i <= editors; ++i) {
      const std::filesystem::path copy = dir / ("copy" + std::to_string(i));
      std::filesystem::copy(start, copy, std::filesystem::copy_options::recursive);
      auto opened = Bundle::open(copy);
      if (!opened) {
        ADD_FAILURE() << outcome(opened);
        return;
      }
      const std::string client = i < editors ? "c" + std::to_string(i + 1) : "fresh";
      EXPECT_EQ(outcome(opened->attach_live("p1", endpoint, client, false)), "ok");
      base_undo_.push_back(opened->history_depths()->undo);
      clients_.push_back(client);
      copies_.push_back(std::move(*opened));
    }
  }

  // One random step on one editor; a failed relay is the test's failure.
  void step() {
    const std::size_t who = generate_.below(editors);
    Bundle& copy = copies_[who];
    const auto depths = copy.history_depths();
    ASSERT_TRUE(depths);
    const std::uint64_t before = newest_of(copy, clients_[who]);
    switch (generate_.below(10)) {
      case 0:
        if (depths->undo > base_undo_[who]) static_cast<void>(copy.executor().undo());
        break;
      case 1:
        if (depths->redo > 0) static_cast<void>(copy.executor().redo());
        break;
      case 2:
      case 3:
      case 4:
        relay(who, generate_.below(4) == 0);
        break;
      default:
        static_cast<void>(copy.executor().apply(generate_.any(), executor::HistorySource::Ui));
        break;
    }
    // Whatever the executor logged for this editor is an operation the others must see.
    if (const std::uint64_t after = newest_of(copy, clients_[who]); after > before) {
      made_.emplace(clients_[who], after);
    }
  }

  // Posts the editor's pending operations (none for a pull) and merges one page of the reply.
  // Answers whether anything is left to relay.
  bool relay(std::size_t who, bool pull_only) {
    Bundle& copy = copies_[who];
    auto request = pull_only ? copy.live_pull_request() : copy.live_request();
    EXPECT_TRUE(request) << outcome(request);
    if (!request) return false;
    auto response = model_.sync(*request, 1 + generate_.below(6));
    EXPECT_TRUE(response) << response.error();
    if (!response) return false;
    EXPECT_EQ(outcome(copy.merge_live_response(*response)), "ok");
    if (generate_.below(4) == 0) {
      EXPECT_EQ(outcome(copy.merge_live_response(*response)), "ok") << "page delivered twice";
    }
    return response->has_more || !request->operations.empty();
  }

  // Every editor posts and pulls until nothing is left, twice round, so the
  // first editors also receive what the later ones posted.
  void settle() {
    for (int round = 0; round < 2; ++round) {
      for (std::size_t who = 0; who < editors; ++who) {
        int pages = 0;
        while (relay(who, false)) ASSERT_LT(++pages, 10'000);
      }
    }
  }

  void expect_converged() {
    const std::vector<sync::Operation> all = model_.operations();
    std::set<Key> kept;
    for (const sync::Operation& operation : all)
      kept.emplace(operation.client_id, operation.lamport);
    for (const Key& key : made_) {
      EXPECT_TRUE(kept.contains(key)) << key.first << "@" << key.second << " never reached Live";
    }
    Bundle& fresh = copies_.back();
    ASSERT_EQ(outcome(fresh.merge_live_response(sync::SyncResponse{.operations = all})), "ok");
    const std::string expected = state(fresh);
    const auto expected_conflicts = fresh.live_conflicts();
    ASSERT_TRUE(expected_conflicts);
    for (std::size_t who = 0; who < editors; ++who) {
      SCOPED_TRACE(clients_[who]);
      Bundle& copy = copies_[who];
      EXPECT_EQ(logged(copy), kept);
      auto status = copy.live_status();
      ASSERT_TRUE(status && *status);
      EXPECT_EQ((*status)->pending, 0U);
      // Each operation is applied, or conflicted alike everywhere.
      EXPECT_EQ(copy.live_conflicts(), expected_conflicts);
      EXPECT_EQ((*status)->conflicted, expected_conflicts->size());
      EXPECT_EQ(state(copy), expected);
    }
    operations_ += all.size();
    conflicts_ += expected_conflicts->size();
  }

  std::size_t operations_ = 0;
  std::size_t conflicts_ = 0;

 private:
  Generator generate_;
  testing::SyncModel model_;
  std::vector<Bundle> copies_;
  std::vector<std::string> clients_;
  std::vector<std::uint32_t> base_undo_;
  std::set<Key> made_;
};

TEST(LiveRelayProperty, EditorsConvergeOnEveryOperationInLiveOrder) {
  const store::testing::TempDir dir;
  const std::filesystem::path start = dir.path() / "start";
  {
    auto created = Bundle::create(start, "p1", "Film");
    ASSERT_TRUE(created) << outcome(created);
    store::testing::run_sql(created->connection(), std::string(store::testing::fixture));
    for (const Command& command : Generator::budget()) {
      ASSERT_EQ(outcome(created->executor().apply(command, executor::HistorySource::Ui)), "ok");
    }
    ASSERT_EQ(outcome(std::move(*created).close()), "ok");
  }
  std::size_t operations = 0;
  std::size_t conflicts = 0;
  for (int i = 0; i < seeds; ++i) {
    const auto seed = static_cast<std::uint32_t>(20270101 + i);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::filesystem::path run = dir.path() / std::to_string(seed);
    std::filesystem::create_directory(run);
    Relay relay(seed, start, run);
    for (int step = 0; step < steps_per_seed; ++step) {
      ASSERT_NO_FATAL_FAILURE(relay.step()) << "step " << step;
    }
    ASSERT_NO_FATAL_FAILURE(relay.settle());
    ASSERT_NO_FATAL_FAILURE(relay.expect_converged());
    operations += relay.operations_;
    conflicts += relay.conflicts_;
  }
  // The property means little unless edits travel and some of them conflict.
  std::printf("%zu operations relayed, %zu conflicted\n", operations, conflicts);
  EXPECT_GT(operations, static_cast<std::size_t>(seeds) * 10);
  EXPECT_GT(conflicts, 0U);
}

}  // namespace
}  // namespace kelvo::store::live
