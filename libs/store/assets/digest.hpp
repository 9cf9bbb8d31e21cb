// Content digests of asset bytes: the 64-character lowercase hexadecimal
// SHA-256 that names an asset's file and is its id. Only a text that
// ProjectAsset::valid_digest accepts is ever joined to the assets folder.
// Pure functions, safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::store::assets {

[[nodiscard]] std::string sha256(std::span<const std::uint8_t> bytes);

}  // namespace kelvo::store::assets
