// Image header reading and decoding for PNG, JPEG, GIF and WebP, over the
// platform's libraries. Every decoder checks its limits against the header
// before it allocates any pixel buffer.
// Pure functions of their input; safe from any thread.
#pragma once

#include "store/bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelvo::store::assets {

enum class ImageFormat : std::uint8_t { Png, Jpeg, Gif, WebP };

// The format its leading signature names, or none.
[[nodiscard]] std::optional<ImageFormat> sniff_image(std::span<const std::uint8_t> bytes);

struct ImageSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// Width and height from the header alone; none when it cannot be read.
[[nodiscard]] std::optional<ImageSize> read_image_size(ImageFormat format,
                                                       std::span<const std::uint8_t> bytes);

// 8-bit RGBA pixels, rows top to bottom, 4 bytes a pixel.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes pixels = {};
};

enum class DecodeFailure : std::uint8_t {
  Unreadable,  // not a decodable image of that format
  Limits,      // larger than the limits allow
};

struct DecodeLimits {
  std::uint64_t max_pixel_bytes = 0;  // width * height * 4
};

// Decodes the whole image (the first frame of an animated GIF, placed on its
// logical screen). No orientation is applied.
struct DecodeResult {
  std::optional<RgbaImage> image = {};
  DecodeFailure failure = DecodeFailure::Unreadable;  // when no image
};
[[nodiscard]] DecodeResult decode_rgba(ImageFormat format, std::span<const std::uint8_t> bytes,
                                       DecodeLimits limits);

}  // namespace kelvo::store::assets
