// The two in-memory constructors of a bundle from a Live baseline.
#include "store/bundle/bundle.hpp"
#include "store/live_bootstrap/baseline.hpp"

#include <utility>

namespace kelvo::store::bundle {

// Payloads are staged before the restore, and the bundle lives in memory, so an early return
// leaves no files behind.
Result<Bundle> Bundle::from_live_bootstrap(const sync::Bootstrap& bootstrap) {
  const ProjectSnapshot& snapshot = bootstrap.snapshot;
  auto bundle = create_in_memory(snapshot.project.id, snapshot.project.title);
  if (!bundle) return bundle;
  if (auto staged =
          bundle->stage_live_blobs(live::bootstrap::declared_assets(snapshot), bootstrap.assets);
      !staged) {
    return std::unexpected(staged.error());
  }
  return live::bootstrap::restore(std::move(*bundle), snapshot);
}

Result<Bundle> Bundle::from_live_bootstrap_blobs(const ProjectSnapshot& snapshot,
                                                 std::map<std::string, Bytes> blobs) {
  auto bundle = create_in_memory(snapshot.project.id, snapshot.project.title);
  if (!bundle) return bundle;
  for (const auto& [id, asset] : snapshot.assets) {
    // Each blob is taken out of the map as its asset is met. What remains after the loop belongs
    // to no asset and is refused below, and an asset id listed twice finds nothing the second time
    // and counts as missing.
    auto blob = blobs.extract(id);
    if (blob.empty()) return refuse(Refusal::LiveBaselineAssetMissing);
    if (auto staged = bundle->stage_live_asset_bytes(id, asset, std::move(blob.mapped()));
        !staged) {
      return std::unexpected(staged.error());
    }
  }
  // Checked before the restore, so a surplus blob stops it before a record is written.
  if (!blobs.empty()) return refuse(Refusal::LiveAssetUnreferenced);
  return live::bootstrap::restore(std::move(*bundle), snapshot);
}

}  // namespace kelvo::store::bundle
