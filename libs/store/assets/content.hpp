// Asset contents: the bytes of a production's media files, named by their
// SHA-256 and written once into the bundle's "assets" folder.
//
// Limits: an asset holds 1 to 33,554,432 bytes (32 MiB). Formats: PDF, PNG,
// JPEG, GIF and WebP, recognised by their leading signature; width and height
// are read from an image's header without decoding its pixels.
// Pure functions and file reads; safe from any thread.
#pragma once

#include "store/bytes.hpp"
#include "store/error.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::store::assets {

inline constexpr std::size_t max_asset_bytes = 33'554'432;

// What the content itself decides of an asset's record.
struct ContentType {
  std::string mime = {};                    // "application/pdf", "image/png", ...
  std::optional<std::uint32_t> width = {};  // images only
  std::optional<std::uint32_t> height = {};
  friend bool operator==(const ContentType&, const ContentType&) = default;
};

// The media type and, for images, the pixel size read from the header.
// Refusal::AssetFormat for any other
// content; Refusal::ImageDimensions for an
// image whose header is unreadable.
[[nodiscard]] Result<ContentType> describe(std::span<const std::uint8_t> bytes);

// Reads the open file `fd` to its end, at most one byte past the limit, and
// closes it. Io; Refusal::StoredAssetTooLarge
[[nodiscard]] Result<Bytes> read_bytes(int fd);

// "<canonical bundle folder>/assets". Io when it cannot be resolved or examined;
// Refusal::AssetsFolderNotDirectory when it is anything but a directory (a link included).
[[nodiscard]] Result<std::filesystem::path> asset_directory(
    const std::filesystem::path& bundle_folder);

// The bytes of a stored file, proven against its digest: Io; Refusal::AssetNotBundleFile; the
// read_bytes limit; Refusal::AssetContentsMismatch.
[[nodiscard]] Result<Bytes> verify(const std::filesystem::path& file, std::string_view digest);

// The last component of an offered file name, when it has a usable one: not
// empty, ".", "..", or blank, and valid UTF-8.
[[nodiscard]] std::optional<std::string> asset_filename(std::string_view name);

}  // namespace kelvo::store::assets
