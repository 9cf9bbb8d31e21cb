// Three small PNG stills, each a different shade, for tests that move a
// snapshot's assets around.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "store/assets/digest.hpp"
#include "store/bytes.hpp"
#include "store/testing/images.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace kelvo::store::testing {

// Adds the stills to `snapshot`'s assets in id order, and their bytes by id
// to `blobs`.
inline void add_still_assets(ProjectSnapshot& snapshot, std::map<std::string, Bytes>& blobs) {
  for (std::uint8_t shade : {1, 2, 3}) {
    Bytes bytes = solid_png(2, 3, Rgba{.r = shade});
    const std::string id = assets::sha256(bytes);
    snapshot.assets.emplace_back(id, ProjectAsset{.sha256 = id,
                                                  .mime = "image/png",
                                                  .filename = "still.png",
                                                  .width = 2,
                                                  .height = 3,
                                                  .byte_size = bytes.size()});
    blobs.emplace(id, std::move(bytes));
  }
  std::ranges::sort(snapshot.assets, {}, [](const auto& entry) { return entry.first; });
}

}  // namespace kelvo::store::testing
