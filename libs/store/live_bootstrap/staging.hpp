// A bundle on disk made from a Live baseline whose asset files arrive one at
// a time, so that a download holds at most one asset in memory rather than
// all of them. The bundle is built in a hidden temporary folder beside its
// destination (the staging folders an earlier download left there when it
// was killed are removed first) and moved into place by a rename that never
// replaces; until then nothing appears at the destination, and a builder
// dropped unfinished removes its folder with everything in it. Its checks and sentences are
// those of Bundle::from_live_bootstrap_blobs.
//
// One thread at a time; the snapshot must outlive the builder.
#pragma once

#include "core/commands/live_enrollment.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/bundle/bundle.hpp"
#include "store/error.hpp"
#include "store/files/temp_file.hpp"
#include "sync/operation.hpp"
#include "sync/sync_page.hpp"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::store::live::bootstrap {

class StagedBaseline {
 public:
  // A new bundle with the snapshot's project id and title in a temporary
  // folder beside `destination`, to be restored attached to `enrollment`
  // when one is given: the already-exists Io error when `destination`
  // exists, then the errors of files::TempFolder::create (a missing parent)
  // and of Bundle::create.
  [[nodiscard]] static Result<StagedBaseline> begin(
      const std::filesystem::path& destination, const ProjectSnapshot& snapshot,
      std::optional<LiveEnrollment> enrollment = std::nullopt);

  // One downloaded asset: Refusal::LiveAssetUnreferenced for an id the
  // snapshot does not list, then as Bundle::stage_live_asset_bytes against
  // the listed record.
  [[nodiscard]] Status stage(std::string_view asset_id, Bytes bytes);

  // A baseline's inline payloads, as Bundle::stage_live_blobs stages them:
  // each decoded and written before the next, then every listed asset must
  // be held. Afterwards every listed asset counts as staged.
  [[nodiscard]] Status stage_payloads(const sync::InlineAssets& payloads);

  // Refusal::LiveBaselineAssetMissing unless every listed asset was staged;
  // then restores the snapshot with the enrollment (restore) into the
  // bundle, which stays open in the temporary folder for further work until
  // finish. On failure the builder is spent: only dropping it is left.
  [[nodiscard]] Result<bundle::Bundle*> restore();

  // Restores first unless restore succeeded already; then closes the bundle
  // and moves it to `destination` without replacing (an entry that appeared
  // there meanwhile fails and is left as it was), and returns it opened
  // there. The temporary folder is gone afterwards, whatever the outcome.
  [[nodiscard]] Result<bundle::Bundle> finish() &&;

 private:
  StagedBaseline(files::TempFolder folder, std::filesystem::path destination,
                 const ProjectSnapshot& snapshot, std::optional<LiveEnrollment> enrollment,
                 bundle::Bundle bundle);

  // Declared first, so that it is removed after the bundle in it closed.
  files::TempFolder folder_;
  std::filesystem::path destination_;
  const ProjectSnapshot* snapshot_;           // not owned
  std::optional<LiveEnrollment> enrollment_;  // written by the restore
  sync::DeclaredAssets declared_;             // views into the snapshot
  std::set<std::string, std::less<>> staged_ = {};
  std::optional<bundle::Bundle> bundle_;
  bool restored_ = false;
};

}  // namespace kelvo::store::live::bootstrap
