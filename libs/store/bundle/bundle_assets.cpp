/*
 * Keeps asset content under its SHA-256 digest, in a map for a bundle in memory or in the assets
 * folder for one on disk. Storing checks, hashes and describes the bytes before it writes them,
 * and returns a record without adding a database row, so a caller has to register that record
 * itself. Reading by id finds the row first and then fetches the content by the row's digest, and
 * the combined palette is built on that same read.
 */
#include "store/assets/content.hpp"
#include "store/assets/digest.hpp"
#include "store/assets/rows.hpp"
#include "store/bundle/bundle.hpp"
#include "store/files/temp_file.hpp"

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;

// A stored file whose bytes no longer hash to its name is damaged, not a
// different asset: the new bytes, verified by their own digest, may take
// its place. Links, folders and read failures are never overwritten.
bool is_damaged(const Error& verification) {
  return verification == Error{Refusal::AssetContentsMismatch} ||
         verification == Error{Refusal::StoredAssetTooLarge};
}

// The bytes are written and synced under a temporary name in the target's own folder before they
// take the digest name, so a writer that stops halfway leaves no partial file under a digest.
Status write_asset_file(const fs::path& bundle_folder, const std::string& digest,
                        std::span<const std::uint8_t> bytes) {
  auto folder = assets::asset_directory(bundle_folder);
  if (!folder) return std::unexpected(folder.error());
  const fs::path target = *folder / digest;
  auto temp = files::TempFile::create(*folder);
  if (!temp) return std::unexpected(temp.error());
  if (auto written = temp->write_all(bytes); !written) return written;
  if (auto synced = temp->sync(); !synced) return synced;
  auto moved = temp->persist_no_replace(target);
  // Only a name that is already taken goes on from here. The file there is verified: matching
  // bytes count as success, damaged ones are replaced by this copy, and something else, such as a
  // link, comes back as the error.
  if (moved || !files::is_already_exists(moved.error())) return moved;
  const auto existing = assets::verify(target, digest);
  if (existing) return {};
  if (is_damaged(existing.error())) return temp->persist_replacing(target);
  return std::unexpected(existing.error());
}

}  // namespace

Result<ProjectAsset> Bundle::store_asset_bytes(std::string_view name,
                                               std::span<const std::uint8_t> bytes,
                                               bool image_only) {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  if (bytes.empty()) return refuse(Refusal::AssetEmpty);
  if (bytes.size() > assets::max_asset_bytes) return refuse(Refusal::AssetTooLarge);
  auto filename = assets::asset_filename(name);
  if (!filename) return refuse(Refusal::AssetFilename);
  std::string digest = assets::sha256(bytes);
  // The type comes from the bytes, not from the extension in the name, and bytes of no known
  // format are refused before anything is stored.
  auto type = assets::describe(bytes);
  if (!type) return std::unexpected(type.error());
  if (image_only && !type->mime.starts_with("image/")) return refuse(Refusal::LogoNotImage);

  if (auto* memory = std::get_if<Memory>(&files_)) {
    if (!memory->assets.contains(digest))
      memory->assets.emplace(digest, Bytes(bytes.begin(), bytes.end()));
  } else if (auto written = write_asset_file(std::get<Disk>(files_).folder, digest, bytes);
             !written) {
    return std::unexpected(written.error());
  }
  return ProjectAsset{.sha256 = std::move(digest),
                      .mime = std::move(type->mime),
                      .filename = std::move(*filename),
                      .width = type->width,
                      .height = type->height,
                      .byte_size = bytes.size()};
}

Result<Bytes> Bundle::read_asset_bytes(std::string_view asset_id, const ProjectAsset& asset) const {
  const std::string& digest = asset.sha256;
  // The digest becomes part of a path below, so it is checked first: a value such as
  // "../../project.sqlite" would otherwise lead out of the assets folder.
  if (!ProjectAsset::valid_digest(digest)) return refuse(Refusal::AssetDigest);
  if (const auto* memory = std::get_if<Memory>(&files_)) {
    const auto found = memory->assets.find(digest);
    if (found == memory->assets.end()) {
      return std::unexpected(Error::Missing{"Asset content", std::string(asset_id)});
    }
    return found->second;
  }
  auto folder = assets::asset_directory(std::get<Disk>(files_).folder);
  if (!folder) return std::unexpected(folder.error());
  return assets::verify(*folder / digest, digest);
}

Result<Bytes> Bundle::read_asset(std::string_view asset_id) {
  auto asset = assets::get(connection_, project_id_, asset_id);
  if (!asset) return std::unexpected(asset.error());
  // There are two levels here: the outer result fails when the query fails, while an empty inner
  // value means that no row has this id.
  if (!*asset) return std::unexpected(Error::Missing{"Asset", std::string(asset_id)});
  return read_asset_bytes(asset_id, **asset);
}

Result<assets::CombinedPalette> Bundle::combined_image_palette(
    std::span<const std::string> asset_ids) {
  return assets::combine_image_palettes(asset_ids,
                                        [this](const std::string& id) { return read_asset(id); });
}

}  // namespace kelvo::store::bundle
