// PNG through libpng's full interface, which keeps 16-bit samples and
// exposes the eXIf chunk. Its errors jump back to the setjmp in run_png;
// neither it nor read_png holds anything with a destructor while libpng
// runs, and the job they fill lives with their caller.
#include "store/assets/codecs_internal.hpp"
#include "store/assets/exif.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace kelvo::store::assets::detail {
namespace {

// PNG's own ceiling, so that our limits, not libpng's, refuse large images.
constexpr png_uint_32 png_most_pixels_per_edge = 0x7FFFFFFF;
constexpr std::size_t signature_bytes = 8;
constexpr std::size_t chunk_frame_bytes = 12;  // length, type and checksum

// libpng sizes some chunks' buffers (eXIf among them) from the declared
// length before reading them, so a short file declaring a huge chunk would
// make it allocate that much. Every chunk before the pixel data must fit in
// the bytes there are; the pixel data itself is streamed.
bool chunks_fit(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t pixel_data[] = {'I', 'D', 'A', 'T'};
  std::size_t at = signature_bytes;
  while (at <= bytes.size() && bytes.size() - at >= chunk_frame_bytes) {
    const std::size_t length = (std::size_t{bytes[at]} << 24) | (std::size_t{bytes[at + 1]} << 16) |
                               (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (std::equal(std::begin(pixel_data), std::end(pixel_data),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + 4))) {
      return true;
    }
    if (length > bytes.size() - at - chunk_frame_bytes) return false;
    at += chunk_frame_bytes + length;
  }
  return false;
}

struct PngSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

void png_read_from(png_structp png, png_bytep out, png_size_t wanted) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (wanted > source->bytes.size() - source->at) png_error(png, "truncated");
  std::memcpy(out, source->bytes.data() + source->at, wanted);
  source->at += wanted;
}

[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void png_quiet(png_structp, png_const_charp) {
}  // warnings about damaged chunks are not ours to print

struct PngJob {
  ReadJob read = {};
  std::vector<png_bytep> rows = {};
};

// Palettes, grey below 8 bits and transparency keys always expand; Rgba8
// also scales 16-bit samples down and fills in grey and opaque alpha.
void set_transforms(png_structp png, png_infop info, PixelTarget target) {
  const png_byte colour = png_get_color_type(png, info);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
    png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if (target == PixelTarget::Rgba8) {
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

std::optional<PixelLayout> layout_of(png_byte colour) {
  switch (colour) {
    case PNG_COLOR_TYPE_GRAY:
      return PixelLayout::Gray;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return PixelLayout::GrayAlpha;
    case PNG_COLOR_TYPE_RGB:
      return PixelLayout::Rgb;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return PixelLayout::Rgba;
    default:
      return std::nullopt;
  }
}

void read_png(PngJob& job, png_structp png, png_infop info) {
  png_read_info(png, info);
  std::uint8_t orientation = 1;
  png_uint_32 exif_length = 0;
  png_bytep exif = nullptr;
  if (job.read.exif == Exif::Read && png_get_eXIf_1(png, info, &exif_length, &exif) != 0 &&
      exif != nullptr) {
    orientation = exif_orientation({exif, exif_length});
  }
  set_transforms(png, info, job.read.target);
  const auto size = nonzero(png_get_image_width(png, info), png_get_image_height(png, info));
  const auto layout = layout_of(png_get_color_type(png, info));
  const png_byte depth = png_get_bit_depth(png, info);
  if (!size || !layout || (depth != 8 && depth != 16)) return;
  const PixelFormat format{*layout, depth};
  job.read.info = ImageInfo{*size, format, orientation};
  if (!job.read.decode) return;
  if (!within(*size, format, job.read.limits)) {
    job.read.result.failure = DecodeFailure::Limits;
    return;
  }
  const std::size_t stride = std::size_t{size->width} * bytes_per_pixel(format);
  if (png_get_rowbytes(png, info) != stride) return;
  Image& image = job.read.result.image.emplace(Image{size->width, size->height, format, {}});
  image.pixels.resize(stride * size->height);
  job.rows.resize(size->height);
  for (std::size_t y = 0; y < job.rows.size(); ++y) job.rows[y] = image.pixels.data() + y * stride;
  png_read_image(png, job.rows.data());
}

bool run_png(PngJob& job) {
  if (!chunks_fit(job.read.bytes)) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource source{job.read.bytes};
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_user_limits(png, png_most_pixels_per_edge, png_most_pixels_per_edge);
  png_set_read_fn(png, &source, png_read_from);
  read_png(job, png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<ImageInfo> png_info(std::span<const std::uint8_t> bytes, Exif exif) {
  return read_header(run_png, bytes, exif);
}

DecodeResult png_decode(std::span<const std::uint8_t> bytes, PixelTarget target,
                        DecodeLimits limits) {
  return read_pixels(run_png, bytes, target, limits);
}

}  // namespace kelvo::store::assets::detail
