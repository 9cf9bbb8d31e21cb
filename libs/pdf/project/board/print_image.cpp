/*
 * Turns a picture's raw bytes into bytes a document can embed, or into a data error that names the
 * picture. The checks run from cheap to costly: declared media type, byte count, signature,
 * header, and only then a full decode. Upright PNG, GIF and JPEG leave before the decode; other
 * accepted pictures go through decode, turn and PNG encode.
 */
#include "pdf/project/board/print_image.hpp"

#include "store/assets/codecs.hpp"
#include "store/assets/lookbook.hpp"
#include "store/assets/orientation.hpp"
#include "store/assets/png_writer.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace kelvo::pdf::board {
namespace {

namespace assets = store::assets;

constexpr std::array<std::string_view, 4> supported{"image/png", "image/gif", "image/jpeg",
                                                    "image/webp"};

constexpr std::string_view too_large =
    "the image exceeds 8,192 pixels per edge, 16 million pixels or 64 MiB decoded";
constexpr std::string_view unreadable = "the bytes are not a readable PNG, GIF, JPEG or WebP image";

// EXIF orientation 1 means the stored rows and columns already match how the picture is viewed.
constexpr std::uint8_t upright = 1;

// WebP falls out of the switch to "png" because such a picture is re-encoded before it is printed.
std::string_view extension_of(assets::ImageFormat format) {
  switch (format) {
    case assets::ImageFormat::Png:
      return "png";
    case assets::ImageFormat::Jpeg:
      return "jpg";
    case assets::ImageFormat::Gif:
      return "gif";
    case assets::ImageFormat::WebP:
      break;
  }
  return "png";
}

PdfError failure(std::string_view label, std::string_view reason) {
  return data_error(fmt::format("{}: {}", label, reason));
}

}  // namespace

std::expected<PrintImage, PdfError> print_image(std::string_view label, std::string_view media_type,
                                                Bytes bytes) {
  if (std::ranges::find(supported, media_type) == supported.end()) {
    return std::unexpected(
        data_error(fmt::format("{} uses unsupported format {}", label, media_type)));
  }
  // Stops an oversized input before any of its bytes are parsed.
  if (bytes.size() > assets::lookbook::max_input_bytes)
    return std::unexpected(failure(label, too_large));
  const auto format = assets::sniff_image(bytes);
  if (!format) return std::unexpected(failure(label, unreadable));
  const auto info = assets::read_image_info(*format, bytes);
  if (!info) return std::unexpected(failure(label, unreadable));
  if (!assets::lookbook::within_limits(*info)) return std::unexpected(failure(label, too_large));
  // Moving the bytes is fine here because this branch returns; the decode below still needs them.
  if (*format != assets::ImageFormat::WebP && info->orientation == upright) {
    return PrintImage{.extension = std::string(extension_of(*format)), .bytes = std::move(bytes)};
  }
  // The decoder gets the edge and byte limits too, so a picture that breaks them only while
  // decoding still fails as too large, not as unreadable.
  auto decoded = assets::decode_image(*format, bytes, assets::PixelTarget::Rgba8,
                                      {.max_pixel_bytes = assets::lookbook::max_decoded_bytes,
                                       .max_edge = assets::lookbook::max_edge});
  if (!decoded.image) {
    return std::unexpected(
        failure(label, decoded.failure == assets::DecodeFailure::Limits ? too_large : unreadable));
  }
  // The orientation is worked into the pixels themselves, so the PNG does not depend on a tag to
  // print upright.
  auto png =
      assets::encode_png(assets::apply_orientation(std::move(*decoded.image), info->orientation));
  if (!png) return std::unexpected(failure(label, "the image could not be encoded as PNG"));
  return PrintImage{.extension = "png", .bytes = std::move(*png)};
}

}  // namespace kelvo::pdf::board
