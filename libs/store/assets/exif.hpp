// The orientation tag of an EXIF block, the TIFF structure that JPEG APP1
// segments, PNG eXIf chunks and WebP EXIF chunks carry.
//
// The block comes from untrusted files: every offset and count in it is
// checked against its length, and only the first directory is read, so no
// chain of offsets can loop.
// Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <span>

namespace kelvo::store::assets {

// The orientation 1 to 8 of the first directory's orientation tag (a
// single SHORT). 1 when the block is malformed, truncated, has no such tag,
// or holds a value outside 1 to 8: such an image is shown as stored. An
// optional leading "Exif\0\0" (as in JPEG) is skipped.
[[nodiscard]] std::uint8_t exif_orientation(std::span<const std::uint8_t> exif);

}  // namespace kelvo::store::assets
