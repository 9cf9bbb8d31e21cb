#include "store/assets/lookbook.hpp"

#include "store/assets/codecs.hpp"
#include "store/assets/orientation.hpp"
#include "store/assets/png_writer.hpp"

#include <string_view>

namespace kelvo::store::assets::lookbook {
bool within_limits(const ImageInfo& info) {
  const std::uint64_t pixels = std::uint64_t{info.size.width} * info.size.height;
  return info.size.width <= max_edge && info.size.height <= max_edge && pixels <= max_pixels &&
         pixels * bytes_per_pixel(info.format) <= max_decoded_bytes;
}

Result<Bytes> public_lookbook_png(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > max_input_bytes) return refuse(Refusal::LookbookImageTooLarge);
  const auto format = sniff_image(bytes);
  if (!format) return refuse(Refusal::LookbookImageUnreadable);
  const auto info = read_image_info(*format, bytes);
  if (!info) return refuse(Refusal::LookbookImageUnreadable);
  if (!within_limits(*info)) return refuse(Refusal::LookbookImageTooLarge);
  auto decoded = decode_image(*format, bytes, PixelTarget::Own,
                              {.max_pixel_bytes = max_decoded_bytes, .max_edge = max_edge});
  if (!decoded.image) {
    return refuse(decoded.failure == DecodeFailure::Limits ? Refusal::LookbookImageTooLarge
                                                           : Refusal::LookbookImageUnreadable);
  }
  const Image upright = apply_orientation(std::move(*decoded.image), info->orientation);
  auto png = encode_png(upright);
  if (!png) return refuse(Refusal::LookbookImageUnreadable);
  return std::move(*png);
}

}  // namespace kelvo::store::assets::lookbook
