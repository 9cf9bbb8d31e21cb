#include "store/assets/codecs.hpp"

#include "store/assets/codecs_internal.hpp"

#include <algorithm>
#include <array>

namespace kelvo::store::assets {
namespace {

constexpr std::array<std::uint8_t, 8> png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
  if (bytes.size() < at + prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::uint32_t channels(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Gray:
      return 1;
    case PixelLayout::GrayAlpha:
      return 2;
    case PixelLayout::Rgb:
      return 3;
    case PixelLayout::Rgba:
      return 4;
  }
  return 4;
}

}  // namespace

namespace detail {

std::optional<ImageSize> nonzero(std::uint64_t width, std::uint64_t height) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint32_t>::max();
  if (width == 0 || height == 0 || width > most || height > most) return std::nullopt;
  return ImageSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

bool within(ImageSize size, PixelFormat format, DecodeLimits limits) {
  if (size.width > limits.max_edge || size.height > limits.max_edge) return false;
  return std::uint64_t{size.width} * size.height * bytes_per_pixel(format) <=
         limits.max_pixel_bytes;
}

}  // namespace detail

std::uint32_t bytes_per_pixel(PixelFormat format) {
  return channels(format.layout) * (format.bit_depth / 8);
}

std::optional<ImageFormat> sniff_image(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= png_signature.size() &&
      std::equal(png_signature.begin(), png_signature.end(), bytes.begin())) {
    return ImageFormat::Png;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return ImageFormat::Jpeg;
  if (starts_with(bytes, "GIF89a") || starts_with(bytes, "GIF87a")) return ImageFormat::Gif;
  if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return ImageFormat::WebP;
  return std::nullopt;
}

namespace {

std::optional<ImageInfo> info_of(ImageFormat format, std::span<const std::uint8_t> bytes,
                                 detail::Exif exif) {
  switch (format) {
    case ImageFormat::Png:
      return detail::png_info(bytes, exif);
    case ImageFormat::Jpeg:
      return detail::jpeg_info(bytes, exif);
    case ImageFormat::Gif:
      return detail::gif_info(bytes, exif);
    case ImageFormat::WebP:
      return detail::webp_info(bytes, exif);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageInfo> read_image_info(ImageFormat format, std::span<const std::uint8_t> bytes) {
  return info_of(format, bytes, detail::Exif::Read);
}

// A damaged EXIF container does not hide the dimensions.
std::optional<ImageSize> read_image_size(ImageFormat format, std::span<const std::uint8_t> bytes) {
  const auto info = info_of(format, bytes, detail::Exif::Skip);
  if (!info) return std::nullopt;
  return info->size;
}

DecodeResult decode_image(ImageFormat format, std::span<const std::uint8_t> bytes,
                          PixelTarget target, DecodeLimits limits) {
  switch (format) {
    case ImageFormat::Png:
      return detail::png_decode(bytes, target, limits);
    case ImageFormat::Jpeg:
      return detail::jpeg_decode(bytes, target, limits);
    case ImageFormat::Gif:
      return detail::gif_decode(bytes, limits);
    case ImageFormat::WebP:
      return detail::webp_decode(bytes, target, limits);
  }
  return {};
}

}  // namespace kelvo::store::assets
