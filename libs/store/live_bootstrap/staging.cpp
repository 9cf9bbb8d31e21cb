/*
 * Builds a restored bundle in a temporary folder beside its destination and moves it into place
 * once it is complete. The order is begin, then stage or stage_payloads for the asset contents,
 * then restore, then finish, which runs restore itself if that has not happened. The set of staged
 * ids links the steps: restore refuses while a listed asset is not in it.
 */
#include "store/live_bootstrap/staging.hpp"

#include "store/files/leftovers.hpp"
#include "store/live_bootstrap/baseline.hpp"

#include <sys/stat.h>

#include <cassert>
#include <system_error>
#include <utility>

namespace kelvo::store::live::bootstrap {
namespace {

namespace fs = std::filesystem;

// The bundle's own folder inside the temporary one.
constexpr std::string_view staged_name = "bundle";

}  // namespace

// Keeps a pointer to `snapshot`, and the declared assets point into it too, so the caller's
// snapshot must stay alive and unchanged until the restore is done.
StagedBaseline::StagedBaseline(files::TempFolder folder, fs::path destination,
                               const ProjectSnapshot& snapshot,
                               std::optional<LiveEnrollment> enrollment, bundle::Bundle bundle)
    : folder_(std::move(folder)),
      destination_(std::move(destination)),
      snapshot_(&snapshot),
      enrollment_(std::move(enrollment)),
      declared_(declared_assets(snapshot)),
      bundle_(std::move(bundle)) {}

Result<StagedBaseline> StagedBaseline::begin(const fs::path& destination,
                                             const ProjectSnapshot& snapshot,
                                             std::optional<LiveEnrollment> enrollment) {
  // Refused before any work; the final no-replace move refuses one that
  // appears meanwhile.
  struct stat existing {};
  // Using lstat means that a symbolic link at the destination counts as existing, even when its
  // target does not.
  if (::lstat(destination.c_str(), &existing) == 0) {
    return std::unexpected(io_error(std::make_error_code(std::errc::file_exists)));
  }
  // A bare name such as "film" has an empty parent path, so the current folder is used.
  const fs::path parent =
      destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  // A download killed earlier left its staging folder here; it goes first.
  files::remove_leftovers(parent);
  auto folder = files::TempFolder::create(parent);
  if (!folder) return std::unexpected(folder.error());
  auto bundle = bundle::Bundle::create(folder->path() / staged_name, snapshot.project.id,
                                       snapshot.project.title);
  if (!bundle) return std::unexpected(bundle.error());
  return StagedBaseline(std::move(*folder), destination, snapshot, std::move(enrollment),
                        std::move(*bundle));
}

Status StagedBaseline::stage(std::string_view asset_id, Bytes bytes) {
  const auto found = declared_.find(asset_id);
  if (found == declared_.end()) return refuse(Refusal::LiveAssetUnreferenced);
  if (auto staged = bundle_->stage_live_asset_bytes(asset_id, *found->second, std::move(bytes));
      !staged) {
    return staged;
  }
  // Noted after the bundle accepted the bytes, so a failed asset still counts as missing in
  // restore.
  staged_.emplace(asset_id);
  return {};
}

Status StagedBaseline::stage_payloads(const sync::InlineAssets& payloads) {
  // Checked against the listed assets that have a payload, so that one
  // without its payload is then named as it is in memory rather than by the
  // file system's "not found".
  sync::DeclaredAssets carried;
  for (const auto& [id, asset] : declared_) {
    if (payloads.contains(std::string(id))) carried.emplace(id, asset);
  }
  if (auto staged = bundle_->stage_live_blobs(carried, payloads); !staged) return staged;
  // Stops at the first asset without a payload, in the order of the declared ids.
  for (const auto& [id, asset] : declared_) {
    if (!carried.contains(id))
      return std::unexpected(Error::Missing{"Asset content", std::string(id)});
    staged_.emplace(id);
  }
  return {};
}

Result<bundle::Bundle*> StagedBaseline::restore() {
  assert(bundle_ && !restored_);  // once, and never after a failure
  for (const auto& [id, asset] : snapshot_->assets) {
    if (!staged_.contains(id)) {
      // Gives up the bundle, so after this refusal the object cannot be restored again.
      bundle_.reset();
      return refuse(Refusal::LiveBaselineAssetMissing);
    }
  }
  // Moved out and reset first: if the restore fails, it closes the bundle and `bundle_` is already
  // empty.
  bundle::Bundle bundle = std::move(*bundle_);
  bundle_.reset();
  auto restored = bootstrap::restore(std::move(bundle), *snapshot_, enrollment_);
  if (!restored) return std::unexpected(restored.error());
  bundle_.emplace(std::move(*restored));
  restored_ = true;
  // The pointer leads into this object and ends with finish, which moves the bundle out.
  return &*bundle_;
}

Result<bundle::Bundle> StagedBaseline::finish() && {
  // Taken into a local, so the temporary folder's lifetime ends with this call on each path.
  const files::TempFolder folder = std::move(folder_);
  if (!restored_) {
    if (auto restored = restore(); !restored) return std::unexpected(restored.error());
  }
  bundle::Bundle bundle = std::move(*bundle_);
  bundle_.reset();
  // Closed before the move, so that no connection is open on files whose path changes.
  if (auto closed = std::move(bundle).close(); !closed) return std::unexpected(closed.error());
  if (auto moved = files::rename_no_replace(folder.path() / staged_name, destination_); !moved) {
    return std::unexpected(moved.error());
  }
  // Opened again because the earlier bundle was tied to the staging path.
  return bundle::Bundle::open(destination_);
}

}  // namespace kelvo::store::live::bootstrap
