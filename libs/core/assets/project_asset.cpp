#include "core/assets/project_asset.hpp"

#include <algorithm>
#include <cstddef>

namespace kelvo {
namespace {

constexpr std::size_t digest_length = 64;

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

bool ProjectAsset::valid_digest(std::string_view text) {
  return text.size() == digest_length && std::all_of(text.begin(), text.end(), is_lower_hex);
}

bool is_imported_image(const ProjectAsset& asset) {
  return asset.mime.starts_with("image/") && asset.width.has_value() && asset.height.has_value();
}

}  // namespace kelvo
