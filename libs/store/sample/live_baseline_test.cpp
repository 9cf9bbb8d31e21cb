// The sample production as a Live baseline: every kind of record, the budget,
// the daily records and the pictures, sent as JSON and restored into a new
// bundle in memory and on disk, must come back exactly.
#include "core/json/json.hpp"
#include "core/text/base64.hpp"
#include "store/live_bootstrap/staging.hpp"
#include "store/sample/sample.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace kelvo::store::sample {
namespace {

using testing::outcome;

class SampleBaseline : public ::testing::Test {
 protected:
  // Passes the baseline through JSON text, so both tests start from what a receiver would have
  // parsed, not from the sample itself. Failures abort because gtest's ASSERT cannot be used in a
  // constructor.
  SampleBaseline() {
    auto sample = sample_in_memory();
    if (!sample) std::abort();
    auto snapshot = sample->project_snapshot();
    if (!snapshot) std::abort();
    sync::Bootstrap sent{.snapshot = std::move(*snapshot), .assets = {}};
    for (const auto& [id, asset] : sent.snapshot.assets) {
      auto bytes = sample->live_asset_bytes(id, asset);
      if (!bytes) std::abort();
      // Encoded before the next line moves the bytes away.
      sent.assets.emplace(id, text::encode_base64(*bytes));
      blobs_.emplace(id, std::move(*bytes));
    }
    auto received = json::from_text<sync::Bootstrap>(json::to_text(sent));
    if (!received) std::abort();
    bootstrap_ = std::move(*received);
  }

  sync::Bootstrap bootstrap_;
  // The raw bytes by asset id, for the test on disk; the one in memory reads the base64 text in
  // bootstrap_.
  std::map<std::string, Bytes> blobs_;
};

TEST_F(SampleBaseline, RestoresInMemoryFromItsPayloads) {
  // With no assets the test would pass without having restored a single picture.
  ASSERT_FALSE(bootstrap_.assets.empty());
  auto restored = Bundle::from_live_bootstrap(bootstrap_);
  ASSERT_EQ(outcome(restored), "ok");
  EXPECT_EQ(restored->project_snapshot(), bootstrap_.snapshot);
  EXPECT_EQ(restored->history_depths(), (HistoryDepths{.undo = 0, .redo = 0}));
  EXPECT_EQ(restored->live_status(), std::nullopt);
}

TEST_F(SampleBaseline, BuildsOnDiskFromDownloadedBlobs) {
  testing::TempDir folder;
  const auto destination = folder.path() / "martini.kelvo";
  auto staging = live::bootstrap::StagedBaseline::begin(destination, bootstrap_.snapshot);
  ASSERT_EQ(outcome(staging), "ok");
  // Moves the bytes out of blobs_, which the fixture builds anew for each test.
  for (auto& [id, bytes] : blobs_) ASSERT_EQ(outcome(staging->stage(id, std::move(bytes))), "ok");
  auto built = std::move(*staging).finish();
  ASSERT_EQ(outcome(built), "ok");
  EXPECT_EQ(built->project_snapshot(), bootstrap_.snapshot);
  // The snapshot holds the asset records but not their contents, so each asset's bytes are asked
  // for separately.
  for (const auto& [id, asset] : bootstrap_.snapshot.assets) {
    EXPECT_TRUE(built->live_asset_bytes(id, asset)) << id;
  }
}

}  // namespace
}  // namespace kelvo::store::sample
