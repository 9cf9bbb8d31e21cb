// Image header reading and decoding for PNG, JPEG, GIF and WebP, over the
// platform's libraries. Every decoder checks its limits against the header
// before it allocates any pixel buffer.
// Pure functions of their input; safe from any thread.
#pragma once

#include "store/bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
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

enum class PixelLayout : std::uint8_t { Gray, GrayAlpha, Rgb, Rgba };

// 16-bit samples are held most significant byte first, as PNG stores them.
struct PixelFormat {
  PixelLayout layout = PixelLayout::Rgba;
  std::uint8_t bit_depth = 8;  // 8 or 16
  friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

inline constexpr PixelFormat rgba8 = {};

[[nodiscard]] std::uint32_t bytes_per_pixel(PixelFormat format);

// What the header says, before any pixel is decoded.
struct ImageInfo {
  ImageSize size = {};
  PixelFormat format = {};       // the image's own, as PixelTarget::Own decodes it
  std::uint8_t orientation = 1;  // EXIF 1 to 8; 1 when there is none or it is unreadable
  friend bool operator==(const ImageInfo&, const ImageInfo&) = default;
};

// The header with the EXIF orientation (JPEG APP1, PNG eXIf before the
// pixel data, WebP EXIF); none when the header or the container holding
// the EXIF block cannot be read.
[[nodiscard]] std::optional<ImageInfo> read_image_info(ImageFormat format,
                                                       std::span<const std::uint8_t> bytes);

// Rows top to bottom, bytes_per_pixel(format) bytes a pixel, no padding.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PixelFormat format = {};
  Bytes pixels = {};
  friend bool operator==(const Image&, const Image&) = default;
};

enum class DecodeFailure : std::uint8_t {
  Unreadable,  // not a decodable image of that format
  Limits,      // larger than the limits allow
};

struct DecodeLimits {
  std::uint64_t max_pixel_bytes = 0;  // width * height * bytes a pixel of the output
  std::uint32_t max_edge = std::numeric_limits<std::uint32_t>::max();  // width and height each
};

enum class PixelTarget : std::uint8_t {
  Rgba8,  // grey, 16-bit, palette and other layouts converted
  Own,    // the image's own layout and depth (palettes and transparency keys expanded)
};

// Decodes the whole image (the first frame of an animated GIF, placed on its
// logical screen). No orientation is applied.
struct DecodeResult {
  std::optional<Image> image = {};
  DecodeFailure failure = DecodeFailure::Unreadable;  // when no image
};
[[nodiscard]] DecodeResult decode_image(ImageFormat format, std::span<const std::uint8_t> bytes,
                                        PixelTarget target, DecodeLimits limits);

}  // namespace kelvo::store::assets
