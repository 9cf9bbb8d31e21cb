/*
 * Turns asset ids into picture files for one compile. `add` answers from the names it has already
 * given, else finds the asset in the snapshot, has `read_picture` fetch and convert it, and
 * records the result. Recording comes last, so an asset that fails leaves nothing behind and a
 * later `add` tries it again.
 */
#include "pdf/project/lookbook/pictures.hpp"

#include "pdf/project/board/print_image.hpp"

#include <fmt/format.h>

#include <memory>

namespace kelvo::pdf::board {

std::expected<PrintImage, PdfError> read_picture(const AssetReader& assets,
                                                 std::string_view asset_id,
                                                 const ProjectAsset& asset,
                                                 std::string_view label) {
  auto bytes = assets ? assets(asset_id)
                      : std::expected<Bytes, std::string>(
                            std::unexpect, "the project's pictures cannot be read here");
  if (!bytes) return std::unexpected(data_error(fmt::format("{}: {}", label, bytes.error())));
  return print_image(label, asset.mime, std::move(*bytes));
}

std::expected<std::string, PdfError> Pictures::add(const std::string& asset_id) {
  if (const auto known = names_.find(asset_id); known != names_.end()) return known->second;
  const ProjectAsset* asset = json::find_keyed<ProjectAsset>(snapshot_->assets, asset_id);
  if (asset == nullptr)
    return std::unexpected(data_error(fmt::format("{} {} was not found", word_, asset_id)));
  auto printed =
      read_picture(*assets_, asset_id, *asset, fmt::format("{} {}", word_, asset->filename));
  if (!printed) return std::unexpected(printed.error());
  // The number is the file count before this picture goes in, so the name must be built before the
  // insert: with two files held, the next is number 2.
  std::string name = fmt::format("{}{}.{}", prefix_, files_.size(), printed->extension);
  files_.emplace(name, std::make_shared<const Bytes>(std::move(printed->bytes)));
  names_.emplace(asset_id, name);
  return name;
}

}  // namespace kelvo::pdf::board
