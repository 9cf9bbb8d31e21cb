// The one byte-buffer type of the store: asset contents and image data.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvo::store {

using Bytes = std::vector<std::uint8_t>;

}  // namespace kelvo::store
