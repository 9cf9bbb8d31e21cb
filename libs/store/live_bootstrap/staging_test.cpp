/*
 * Builds small Live bundles in a temporary directory and checks what a finished, refused, dropped
 * or killed build leaves there. Most cases go through one helper that begins a staging, hands over
 * the blobs and finishes, returning "ok" or the first error as text; the others call the steps
 * themselves to stop between them. The fixture holds a snapshot and the blobs it lists, and cases
 * spoil copies of these so that one rule breaks at a time. Looking at the directory's entries
 * matters as much as the outcome, since a leftover staging folder would not show in the returned
 * error.
 */
#include "store/live_bootstrap/staging.hpp"

#include "core/text/base64.hpp"
#include "store/assets/digest.hpp"
#include "store/files/temp_file.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/images.hpp"
#include "store/testing/killed_at_temporary.hpp"
#include "store/testing/records.hpp"
#include "store/testing/still_assets.hpp"
#include "store/testing/temp_dir.hpp"
#include "sync/bootstrap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::live::bootstrap {
namespace {

namespace fs = std::filesystem;
using bundle::Bundle;
using testing::outcome;
using testing::refused;

class Staged : public ::testing::Test {
 protected:
  // Aborts instead of asserting because gtest's fatal assertions cannot be used in a constructor.
  // The in-memory bundle only supplies a valid empty snapshot, to which the still assets and their
  // blobs are added.
  Staged() {
    auto made = Bundle::create_in_memory("p1", "Film");
    if (!made) std::abort();
    auto snapshot = made->project_snapshot();
    if (!snapshot) std::abort();
    snapshot_ = std::move(*snapshot);
    testing::add_still_assets(snapshot_, blobs_);
  }

  fs::path destination() const { return dir_.path() / "film.kelvo"; }

  // The entries beside the destination: nothing of the build is left.
  std::vector<std::string> beside() const { return testing::entries(dir_.path()); }

  // Begins, stages every blob of `blobs` and finishes; "ok" or the first error.
  std::string built(const ProjectSnapshot& snapshot, const std::map<std::string, Bytes>& blobs) {
    // A failure returns from here while the builder is still alive; leaving the function destroys
    // it, so the caller can look at the directory straight afterwards.
    auto staging = StagedBaseline::begin(destination(), snapshot);
    if (!staging) return outcome(staging);
    for (const auto& [id, bytes] : blobs) {
      if (auto staged = staging->stage(id, bytes); !staged) return outcome(staged);
    }
    auto finished = std::move(*staging).finish();
    if (finished) {
      EXPECT_EQ(finished->project_snapshot(), snapshot);
      for (const auto& [id, asset] : snapshot.assets) {
        // `at` cannot throw here: finish succeeds only when every listed asset was staged, and the
        // staged ones came from `blobs`.
        EXPECT_EQ(finished->live_asset_bytes(id, asset), blobs.at(id));
      }
    }
    return outcome(finished);
  }

  testing::TempDir dir_;
  ProjectSnapshot snapshot_;
  // Keyed by asset id, so iterating stages in ascending id order.
  std::map<std::string, Bytes> blobs_;
};

TEST_F(Staged, BuildsTheBundleOnDiskAndMovesItIntoPlace) {
  EXPECT_EQ(built(snapshot_, blobs_), "ok");
  EXPECT_EQ(beside(), std::vector<std::string>{"film.kelvo"});
  // The helper's bundle is closed by now, so this reads what really reached the disk at the final
  // path.
  auto reopened = Bundle::open(destination());
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->project_snapshot(), snapshot_);
  // The restore must not be undoable: a new bundle starts with an empty history.
  EXPECT_EQ(testing::integer_of(destination() / "project.sqlite", "SELECT count(*) FROM undo_log"),
            0);
}

TEST_F(Staged, RefusalsLeaveNothingBehind) {
  const Bytes unlisted = testing::solid_png(1, 1, {});
  const std::string first = snapshot_.assets[0].first;
  struct Case {
    std::string_view name;
    std::map<std::string, Bytes> blobs;
    std::string expected;
  };
  std::vector<Case> cases{
      {"an asset the snapshot does not list", blobs_, refused(Refusal::LiveAssetUnreferenced)},
      {"a listed asset not downloaded", blobs_, refused(Refusal::LiveBaselineAssetMissing)},
      {"bytes unlike their record", blobs_, refused(Refusal::LiveAssetMismatch)},
  };
  // The added entry is valid under its own digest, so only its absence from the snapshot can
  // refuse it, and it does so at stage.
  cases[0].blobs.emplace(assets::sha256(unlisted), unlisted);
  // Every remaining blob stages without error; the gap is noticed only when finish restores.
  cases[1].blobs.erase(first);
  // The id stays listed but now carries another image's bytes, so stage fails against the listed
  // record.
  cases[2].blobs[first] = unlisted;
  for (const Case& c : cases) {
    EXPECT_EQ(built(snapshot_, c.blobs), c.expected) << c.name;
    EXPECT_TRUE(beside().empty()) << c.name;
  }

  // Reversing the assets keeps each record and blob matched, so staging by id still succeeds and
  // the order is refused later, by the restore within finish.
  ProjectSnapshot inexact = snapshot_;
  std::reverse(inexact.assets.begin(), inexact.assets.end());
  EXPECT_EQ(built(inexact, blobs_), refused(Refusal::LiveBootstrapInexact));
  EXPECT_TRUE(beside().empty());
}

TEST_F(Staged, ADroppedBuildRemovesItsFolder) {
  {
    // The inner block ends the builder's life without a finish, so its destructor alone has to
    // clear the folder.
    auto staging = StagedBaseline::begin(destination(), snapshot_);
    ASSERT_TRUE(staging);
    // Pairs the first listed asset with the first map entry, which match only while the snapshot
    // lists its assets in ascending id order.
    ASSERT_EQ(outcome(staging->stage(snapshot_.assets[0].first, blobs_.begin()->second)), "ok");
    EXPECT_EQ(beside().size(), 1U);
    EXPECT_TRUE(beside()[0].starts_with(".kelvo-staging-"));
  }
  EXPECT_TRUE(beside().empty());
}

TEST_F(Staged, TheStagingFolderOfAKilledDownloadGoesAtTheNextDownload) {
  // Killed with the bundle made and its first asset being written.
  const auto killed = testing::killed_at_temporary(
      [&] {
        // The result is tested inside the loop, not asserted, because this body is meant to be cut
        // off partway; the predicate below picks the moment a temporary file appears in the
        // `assets` folder.
        auto staging = StagedBaseline::begin(destination(), snapshot_);
        for (const auto& [id, bytes] : blobs_) {
          if (staging) (void)staging->stage(id, bytes);
        }
      },
      [](const fs::path& temporary) { return temporary.parent_path().filename() == "assets"; });
  ASSERT_TRUE(killed);
  const fs::path left = killed->parent_path().parent_path().parent_path();
  ASSERT_TRUE(fs::exists(left / "bundle" / "project.sqlite"));
  EXPECT_EQ(left.parent_path(), dir_.path());
  // Hidden like a staging folder but without its name prefix: the cleanup at the next begin must
  // leave it alone.
  std::ofstream(dir_.path() / ".kept") << "someone else's";

  EXPECT_EQ(built(snapshot_, blobs_), "ok");
  EXPECT_EQ(beside(), (std::vector<std::string>{".kept", "film.kelvo"}));
}

TEST_F(Staged, NeverReplacesTheDestination) {
  fs::create_directory(destination());
  // An occupied destination is refused at begin, before any asset has been handed over.
  EXPECT_TRUE(outcome(StagedBaseline::begin(destination(), snapshot_)).find("exists") !=
              std::string::npos);
  fs::remove(destination());

  auto staging = StagedBaseline::begin(destination(), snapshot_);
  ASSERT_TRUE(staging);
  for (const auto& [id, bytes] : blobs_) ASSERT_EQ(outcome(staging->stage(id, bytes)), "ok");
  // The destination was free at begin, so only the final move can notice this file. A rename that
  // replaced would destroy it.
  std::ofstream(destination()) << "theirs";
  auto finished = std::move(*staging).finish();
  ASSERT_FALSE(finished);
  EXPECT_TRUE(files::is_already_exists(finished.error())) << debug_string(finished.error());
  EXPECT_EQ(beside(), std::vector<std::string>{"film.kelvo"});
  std::ifstream kept(destination());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "theirs");

  // The staging folder is made beside the destination, so a missing parent directory fails begin.
  EXPECT_FALSE(StagedBaseline::begin(dir_.path() / "missing" / "film.kelvo", snapshot_));
}

TEST_F(Staged, InlinePayloadsAndWorkBeforeTheMove) {
  auto staging = StagedBaseline::begin(destination(), snapshot_);
  ASSERT_TRUE(staging);
  sync::InlineAssets payloads;
  for (const auto& [id, bytes] : blobs_) payloads.emplace(id, text::encode_base64(bytes));
  ASSERT_EQ(outcome(staging->stage_payloads(payloads)), "ok");
  auto restored = staging->restore();
  ASSERT_TRUE(restored) << debug_string(restored.error());
  // The pointer from restore refers to the bundle still in the temporary folder, so this
  // attachment is written before the move and has to travel with it.
  ASSERT_EQ(outcome((*restored)->attach_live("p1", "http://127.0.0.1:9/", "desk", false)), "ok");
  EXPECT_EQ(beside().size(), 1U);
  EXPECT_TRUE(beside()[0].starts_with(".kelvo-staging-"))
      << "nothing at the destination before the move";
  // The restore already succeeded, so finish only closes and moves. The live status read below
  // shows that the attachment made in between survived.
  auto finished = std::move(*staging).finish();
  ASSERT_TRUE(finished) << debug_string(finished.error());
  EXPECT_EQ(beside(), std::vector<std::string>{"film.kelvo"});
  const auto status = finished->live_status();
  ASSERT_TRUE(status && *status);
  EXPECT_EQ((*status)->live_id, "p1");
  for (const auto& [id, asset] : snapshot_.assets) {
    EXPECT_EQ(finished->live_asset_bytes(id, asset), blobs_.at(id));
  }
}

TEST_F(Staged, PayloadsAreRefusedAsInMemory) {
  sync::InlineAssets all;
  for (const auto& [id, bytes] : blobs_) all.emplace(id, text::encode_base64(bytes));
  std::vector<std::pair<std::string_view, sync::InlineAssets>> cases{
      {"a listed asset without payload", all}, {"a payload that is not Base64", all}};
  // One listed asset now has no payload, which shows only after the remaining payloads have been
  // staged.
  cases[0].second.erase(cases[0].second.begin());
  cases[1].second.begin()->second = "not base64!";
  for (const auto& [name, payloads] : cases) {
    auto staging = StagedBaseline::begin(destination(), snapshot_);
    ASSERT_TRUE(staging);
    // The expected text comes from the in-memory path rather than a constant, so the two ways of
    // building cannot drift apart in what they refuse.
    const std::string in_memory = outcome(
        Bundle::from_live_bootstrap(sync::Bootstrap{.snapshot = snapshot_, .assets = payloads}));
    EXPECT_NE(in_memory, "ok") << name;
    EXPECT_EQ(outcome(staging->stage_payloads(payloads)), in_memory) << name;
  }
  // Each builder died at the end of its loop pass, after a failed stage_payloads, and took its
  // folder along.
  EXPECT_TRUE(beside().empty());
}

}  // namespace
}  // namespace kelvo::store::live::bootstrap
