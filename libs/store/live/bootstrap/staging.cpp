/*
 * Builds a project bundle in a temporary folder beside its destination and moves it into place
 * only once it is complete. begin checks the destination and creates the bundle, stage adds the
 * bytes of one declared asset per call, and finish, which consumes the object, restores the
 * snapshot, closes the bundle, renames it and opens it again. A failure before the rename puts
 * nothing at the destination.
 */
#include "store/live/bootstrap/staging.hpp"

#include "store/live/bootstrap/baseline.hpp"

#include <sys/stat.h>

#include <system_error>
#include <utility>

namespace kelvo::store::live::bootstrap {
namespace {

namespace fs = std::filesystem;

// The bundle's own folder inside the temporary one.
constexpr std::string_view staged_name = "bundle";

}  // namespace

// The snapshot is held by address, so the caller's snapshot must outlive this object until finish
// returns.
StagedBaseline::StagedBaseline(files::TempFolder folder, fs::path destination,
                               const ProjectSnapshot& snapshot, bundle::Bundle bundle)
    : folder_(std::move(folder)),
      destination_(std::move(destination)),
      snapshot_(&snapshot),
      declared_(declared_assets(snapshot)),
      bundle_(std::move(bundle)) {}

Result<StagedBaseline> StagedBaseline::begin(const fs::path& destination,
                                             const ProjectSnapshot& snapshot) {
  // Refused before any work; the final no-replace move refuses one that
  // appears meanwhile.
  struct stat existing {};
  // lstat does not follow links, so even a dangling symbolic link counts as an existing
  // destination.
  if (::lstat(destination.c_str(), &existing) == 0) {
    return std::unexpected(io_error(std::make_error_code(std::errc::file_exists)));
  }
  // A bare name such as "show" has an empty parent path, so its temporary folder goes in ".".
  const fs::path parent =
      destination.parent_path().empty() ? fs::path(".") : destination.parent_path();
  auto folder = files::TempFolder::create(parent);
  if (!folder) return std::unexpected(folder.error());
  auto bundle = bundle::Bundle::create(folder->path() / staged_name, snapshot.project.id,
                                       snapshot.project.title);
  if (!bundle) return std::unexpected(bundle.error());
  return StagedBaseline(std::move(*folder), destination, snapshot, std::move(*bundle));
}

Status StagedBaseline::stage(std::string_view asset_id, Bytes bytes) {
  const auto found = declared_.find(asset_id);
  if (found == declared_.end()) return refuse(Refusal::LiveAssetUnreferenced);
  if (auto staged = bundle_->stage_live_asset_bytes(asset_id, *found->second, std::move(bytes));
      !staged) {
    return staged;
  }
  // Recorded only after the bytes are staged, so finish refuses an asset that never staged
  // successfully.
  staged_.emplace(asset_id);
  return {};
}

Result<bundle::Bundle> StagedBaseline::finish() && {
  // Locals are destroyed in reverse order, so on an early return the bundle goes before the folder
  // that holds it.
  const files::TempFolder folder = std::move(folder_);
  bundle::Bundle bundle = std::move(*bundle_);
  bundle_.reset();
  for (const auto& [id, asset] : snapshot_->assets) {
    if (!staged_.contains(id)) return refuse(Refusal::LiveBaselineAssetMissing);
  }
  auto restored = restore(std::move(bundle), *snapshot_);
  if (!restored) return std::unexpected(restored.error());
  // Closed before the rename, so an error in closing is reported while the destination is still
  // absent.
  if (auto closed = std::move(*restored).close(); !closed) return std::unexpected(closed.error());
  if (auto moved = files::rename_no_replace(folder.path() / staged_name, destination_); !moved) {
    return std::unexpected(moved.error());
  }
  return bundle::Bundle::open(destination_);
}

}  // namespace kelvo::store::live::bootstrap
