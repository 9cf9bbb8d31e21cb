// The eight EXIF orientations applied to decoded pixels, so that the image
// stands as it was meant to be seen.
// Pure; safe from any thread.
#pragma once

#include "store/assets/codecs.hpp"

#include <cstdint>

namespace kelvo::store::assets {

// The image turned upright for `orientation`: 2 mirrors left to right, 3
// turns 180 degrees, 4 mirrors top to bottom, 5 transposes, 6 turns 90
// degrees clockwise, 7 transposes across the other diagonal, 8 turns 90
// degrees anticlockwise. 5 to 8 swap width and height; 1 and any other
// value leave the image as it is.
[[nodiscard]] Image apply_orientation(Image image, std::uint8_t orientation);

}  // namespace kelvo::store::assets
