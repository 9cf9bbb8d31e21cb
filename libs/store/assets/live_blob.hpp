// The check of an asset file received from Live against the asset record
// that declares it. Pure, safe from any thread.
#pragma once

#include "core/assets/project_asset.hpp"
#include "store/error.hpp"

#include <cstdint>
#include <span>

namespace kelvo::store::assets {

// describe's refusals unchanged; then Refusal::LiveAssetMismatch unless the
// digest, the media type, the width and height (both absent or equal) and,
// when declared, the byte size match. The file name and import time are not
// compared.
[[nodiscard]] Status validate_live_blob(const ProjectAsset& declared,
                                        std::span<const std::uint8_t> bytes);

}  // namespace kelvo::store::assets
