// Shared lookbook images: an approved lookbook image turned into a clean
// PNG for the self-contained set pack, upright and without metadata, so no
// location or camera data of the source leaves with it.
//
// Limits, all checked before any pixel is decoded: at most 33,554,432 bytes
// of input, 8,192 pixels per edge, 16,000,000 pixels, and 67,108,864 bytes
// decoded in the image's own colour type.
// Pure function of its input; safe from any thread.
#pragma once

#include "store/assets/codecs.hpp"
#include "store/bytes.hpp"
#include "store/error.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvo::store::assets::lookbook {

inline constexpr std::size_t max_input_bytes = 33'554'432;
inline constexpr std::uint32_t max_edge = 8'192;
inline constexpr std::uint64_t max_pixels = 16'000'000;
inline constexpr std::uint64_t max_decoded_bytes = 67'108'864;

// True when the header's size is within the limits above (edges, pixels,
// bytes decoded in the image's own colour type). Printed images are held to
// the same limits.
[[nodiscard]] bool within_limits(const ImageInfo& info);

// A PNG of the image (the first frame of a GIF) in its own colour type and bit depth, with its EXIF
// orientation applied, holding only the pixels. Invalid command Refusal::LookbookImageTooLarge over
// a limit; Refusal::LookbookImageUnreadable for anything else that is not a readable PNG, JPEG, GIF
// or WebP.
[[nodiscard]] Result<Bytes> public_lookbook_png(std::span<const std::uint8_t> bytes);

}  // namespace kelvo::store::assets::lookbook
