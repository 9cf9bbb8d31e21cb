// The metadata of a content-addressed project file: digest, media type, file
// name, pixel size of an image, import time and byte size. The store holds
// the bytes under the digest; the asset's id travels beside the record.
// Plain values and pure functions, safe from any thread.
#pragma once

#include "core/json/record.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo {

struct ProjectAsset {
  std::string sha256 = {};  // 64 lowercase hex digits of the bytes' SHA-256
  std::string mime = {};  // "image/png", "image/jpeg", "image/gif", "image/webp", "application/pdf"
  std::string filename = {};                // a name, never a path
  std::optional<std::uint32_t> width = {};  // images only, at least 1
  std::optional<std::uint32_t> height = {};
  std::optional<std::string> added_at = {};  // RFC 3339 text, kept as given
  std::optional<std::uint64_t> byte_size = {};

  // True exactly for 64 bytes of 0-9 and a-f. The digest becomes a file name
  // in the assets folder, so anything else (a separator, "..", upper case
  // that would alias on a case-insensitive disk) must be refused first.
  [[nodiscard]] static bool valid_digest(std::string_view text);

  friend bool operator==(const ProjectAsset&, const ProjectAsset&) = default;
};

// True for an image whose pixel size is recorded: what scout and continuity
// photos must be.
[[nodiscard]] bool is_imported_image(const ProjectAsset& asset);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ProjectAsset> {
  static constexpr std::string_view name = "ProjectAsset";
  static constexpr std::string_view module = "kelvo_core::assets";
  static constexpr auto fields = std::tuple{
      field("sha256", &ProjectAsset::sha256),
      field("mime", &ProjectAsset::mime),
      field("filename", &ProjectAsset::filename),
      field("width", &ProjectAsset::width),
      field("height", &ProjectAsset::height),
      field("added_at", &ProjectAsset::added_at)
          .with_default()
          .omit_if<&is_none<std::string>>("Option::is_none")
          .documented(" RFC 3339 import time; absent for assets imported before it was recorded."),
      field("byte_size", &ProjectAsset::byte_size)
          .with_default()
          .omit_if<&is_none<std::uint64_t>>("Option::is_none")
          .with_codec<PlainNumberCodec<std::optional<std::uint64_t>>>(),
  };
};
