// PNG encoding of decoded pixels in their own layout and depth, with fast
// compression and adaptive row filters. Nothing but the pixels is written:
// no text, time, colour profile or EXIF chunk.
// Pure; safe from any thread.
#pragma once

#include "store/assets/codecs.hpp"
#include "store/bytes.hpp"

#include <optional>

namespace kelvo::store::assets {

// The PNG file, or none when libpng refuses the image (an empty or
// inconsistent one).
[[nodiscard]] std::optional<Bytes> encode_png(const Image& image);

}  // namespace kelvo::store::assets
