/*
 * Imports assets by storing their content and then registering a row for it through the executor.
 * The import methods all end in one shared step that stores, stamps the UTC time and registers,
 * and the path variants first read the file and use its last component as the name.
 */
#include "store/assets/content.hpp"
#include "store/bundle/bundle.hpp"
#include "store/utc_timestamp.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  // Content goes in before the row, so a failure in a later step can leave content that no row
  // names, but not a row from this call without its content.
  auto asset = store_asset_bytes(name, bytes, image_only);
  if (!asset) return std::unexpected(asset.error());
  auto stamp = utc_timestamp(std::chrono::system_clock::now());
  if (!stamp) return refuse(Refusal::ImportTimeUnrecorded);
  asset->added_at = std::move(*stamp);
  return executor().register_asset(*asset, source);
}

Result<std::pair<std::string, executor::Events>> Bundle::import_asset_file(
    const fs::path& path, executor::HistorySource source, bool image_only) {
  // Storing checks this as well, but only after the file has been read. Here a read-only bundle
  // refuses without touching the path.
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  // The file is opened once and checked by its descriptor: a link is never
  // followed and nothing can be swapped in between the check and the read;
  // opening without blocking keeps a FIFO from stalling the import.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    // With O_NOFOLLOW, a link as the last path component fails with ELOOP, so it is reported as a
    // wrong kind of file and not as an I/O error.
    if (errno == ELOOP) return refuse(Refusal::AssetNotRegularFile);
    return std::unexpected(Error{last_io_error()});
  }
  struct stat info {};
  // A folder can be opened for reading, so it is only caught here.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return refuse(Refusal::AssetNotRegularFile);
  }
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
