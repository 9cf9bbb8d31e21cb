// Content digests of asset bytes: the 64-character lowercase hexadecimal
// SHA-256 that names an asset's file and is its id.
// Pure functions, safe from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::store::assets {

[[nodiscard]] std::string sha256(std::span<const std::uint8_t> bytes);

// Exactly 64 characters, each 0-9 or a-f (upper-case hex is not valid). Only
// such a text is ever joined to the assets folder's path.
[[nodiscard]] bool valid_digest(std::string_view text);

}  // namespace kelvo::store::assets
