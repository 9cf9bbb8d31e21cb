#include "store/assets/content.hpp"

#include "core/text/utf8.hpp"
#include "core/text/white_space.hpp"
#include "store/assets/codecs.hpp"
#include "store/assets/digest.hpp"
#include "store/files/file_descriptor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kelvo::store::assets {
namespace {

namespace fs = std::filesystem;

using files::FileDescriptor;

std::string_view mime_of(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
      return "image/png";
    case ImageFormat::Jpeg:
      return "image/jpeg";
    case ImageFormat::Gif:
      return "image/gif";
    case ImageFormat::WebP:
      return "image/webp";
  }
  return "";
}

}  // namespace

Result<ContentType> describe(std::span<const std::uint8_t> bytes) {
  constexpr std::string_view pdf = "%PDF-";
  if (bytes.size() >= pdf.size() &&
      std::equal(pdf.begin(), pdf.end(), bytes.begin(),
                 [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
    return ContentType{.mime = "application/pdf"};
  }
  const auto format = sniff_image(bytes);
  if (!format) return refuse(Refusal::AssetFormat);
  const auto size = read_image_size(*format, bytes);
  if (!size) return refuse(Refusal::ImageDimensions);
  return ContentType{
      .mime = std::string(mime_of(*format)), .width = size->width, .height = size->height};
}

Result<Bytes> read_bytes(int fd) {
  const FileDescriptor file{fd};
  Bytes bytes;
  constexpr std::size_t chunk = 1 << 16;
  while (bytes.size() <= max_asset_bytes) {
    const std::size_t before = bytes.size();
    const std::size_t wanted = std::min(chunk, max_asset_bytes + 1 - before);
    bytes.resize(before + wanted);
    const ssize_t got = ::read(file.fd, bytes.data() + before, wanted);
    if (got < 0) {
      bytes.resize(before);
      if (errno == EINTR) continue;
      return std::unexpected(last_io_error());
    }
    bytes.resize(before + static_cast<std::size_t>(got));
    if (got == 0) return bytes;
  }
  return refuse(Refusal::StoredAssetTooLarge);
}

Result<fs::path> asset_directory(const fs::path& bundle_folder) {
  std::error_code code;
  const fs::path canonical = fs::canonical(bundle_folder, code);
  if (code) return std::unexpected(io_error(code));
  fs::path folder = canonical / "assets";
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return std::unexpected(last_io_error());
  if (!S_ISDIR(info.st_mode)) return refuse(Refusal::AssetsFolderNotDirectory);
  return folder;
}

Result<Bytes> verify(const fs::path& file, std::string_view digest) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return std::unexpected(last_io_error());
  if (!S_ISREG(info.st_mode)) return refuse(Refusal::AssetNotBundleFile);
  // O_NOFOLLOW: the entry examined above is the one read, even if it was
  // swapped for a link in between.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::unexpected(last_io_error());
  auto bytes = read_bytes(fd);
  if (!bytes) return bytes;
  if (sha256(*bytes) != digest) return refuse(Refusal::AssetContentsMismatch);
  return bytes;
}

std::optional<std::string> asset_filename(std::string_view name) {
  // As a path: trailing separators and "." components do not count, so the
  // last component is what precedes them.
  while (true) {
    if (name.ends_with('/')) {
      name.remove_suffix(1);
    } else if (name.ends_with("/.")) {
      name.remove_suffix(2);
    } else {
      break;
    }
  }
  const std::size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (last.empty() || last == "." || last == "..") return std::nullopt;
  if (!text::is_valid_utf8(last) || text::is_blank(last)) return std::nullopt;
  return std::string(last);
}

}  // namespace kelvo::store::assets
