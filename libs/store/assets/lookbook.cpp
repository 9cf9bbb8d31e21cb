#include "store/assets/lookbook.hpp"

#include "store/assets/codecs.hpp"
#include "store/assets/orientation.hpp"
#include "store/assets/png_writer.hpp"

#include <string_view>

namespace kelvo::store::assets::lookbook {
namespace {

constexpr std::string_view unreadable =
    "An approved Lookbook image cannot be shared. Choose a readable PNG, JPG, GIF, or WebP.";
constexpr std::string_view too_large =
    "An approved Lookbook image exceeds the sharing limits. Use at most 8,192 pixels per edge, 16 million total "
    "pixels, and 64 MiB decoded.";

}  // namespace

bool within_limits(const ImageInfo& info) {
  const std::uint64_t pixels = std::uint64_t{info.size.width} * info.size.height;
  return info.size.width <= max_edge && info.size.height <= max_edge && pixels <= max_pixels &&
         pixels * bytes_per_pixel(info.format) <= max_decoded_bytes;
}

Result<Bytes> public_lookbook_png(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > max_input_bytes) return refuse(too_large);
  const auto format = sniff_image(bytes);
  if (!format) return refuse(unreadable);
  const auto info = read_image_info(*format, bytes);
  if (!info) return refuse(unreadable);
  if (!within_limits(*info)) return refuse(too_large);
  auto decoded = decode_image(*format, bytes, PixelTarget::Own,
                              {.max_pixel_bytes = max_decoded_bytes, .max_edge = max_edge});
  if (!decoded.image) return refuse(decoded.failure == DecodeFailure::Limits ? too_large : unreadable);
  const Image upright = apply_orientation(std::move(*decoded.image), info->orientation);
  auto png = encode_png(upright);
  if (!png) return refuse(unreadable);
  return std::move(*png);
}

}  // namespace kelvo::store::assets::lookbook
