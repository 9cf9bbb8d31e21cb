#include "store/bundle/bundle.hpp"

#include "store/assets/content.hpp"
#include "store/utc_timestamp.hpp"

#include <fmt/format.h>

#include <fcntl.h>

#include <chrono>
#include <optional>
#include <string>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;

}  // namespace

Result<std::pair<std::string, executor::Events>> Bundle::register_asset_bytes(
    std::string_view name, std::span<const std::uint8_t> bytes, executor::HistorySource source,
    bool image_only) {
  auto asset = store_asset_bytes(name, bytes, image_only);
  if (!asset) return std::unexpected(asset.error());
  auto stamp = utc_timestamp(std::chrono::system_clock::now());
  if (!stamp) return refuse(Refusal::ImportTimeUnrecorded);
  asset->added_at = std::move(*stamp);
  return executor().register_asset(*asset, source);
}

Result<std::pair<std::string, executor::Events>> Bundle::import_asset_file(
    const fs::path& path, executor::HistorySource source, bool image_only) {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  std::error_code code;
  const auto status = fs::status(path, code);
  if (code) return std::unexpected(Error{io_error(code)});
  if (!fs::is_regular_file(status)) return refuse(Refusal::AssetNotRegularFile);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::unexpected(Error{last_io_error()});
  auto bytes = assets::read_bytes(fd);
  if (!bytes) return std::unexpected(bytes.error());
  const std::string name = path.filename().string();
  if (name.empty()) return refuse(Refusal::AssetFilename);
  return register_asset_bytes(name, *bytes, source, image_only);
}

Result<std::pair<std::string, executor::Events>> Bundle::import_asset(
    const fs::path& path, executor::HistorySource source) {
  return import_asset_file(path, source, false);
}

Result<std::pair<std::string, executor::Events>> Bundle::import_image_asset(
    const fs::path& path, executor::HistorySource source) {
  return import_asset_file(path, source, true);
}

Result<std::pair<std::string, executor::Events>> Bundle::import_asset_bytes(
    std::string_view name, std::span<const std::uint8_t> bytes, executor::HistorySource source) {
  return register_asset_bytes(name, bytes, source, false);
}

}  // namespace kelvo::store::bundle
