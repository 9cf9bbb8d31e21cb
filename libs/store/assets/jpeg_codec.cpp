// JPEG through libjpeg, whose errors jump back to the setjmp in run_jpeg;
// neither it nor read_jpeg holds anything with a destructor while libjpeg
// runs, and the job they fill lives with their caller.
#include "store/assets/codecs_internal.hpp"
#include "store/assets/exif.hpp"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first

namespace kelvo::store::assets::detail {
namespace {

constexpr int app1 = JPEG_APP0 + 1;
constexpr unsigned most_marker_bytes = 0xFFFF;

struct JpegErrors {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
};

void jpeg_quiet(j_common_ptr) {}  // warnings about damaged data are not ours to print

[[noreturn]] void jpeg_fail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::longjmp(errors->jump, 1);
}

struct JpegJob {
  ReadJob read = {};
  Bytes ink_row = {};  // one CMYK row before it becomes RGB
};

// The first APP1 segment that holds EXIF.
std::uint8_t orientation_of(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker != app1) continue;
    const std::span<const std::uint8_t> data(marker->data, marker->data_length);
    constexpr std::uint8_t prefix[] = {'E', 'x', 'i', 'f', 0, 0};
    if (data.size() < sizeof prefix ||
        !std::equal(std::begin(prefix), std::end(prefix), data.begin()))
      continue;
    return exif_orientation(data);
  }
  return 1;
}

bool is_ink(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// Adobe writes CMYK inverted (255 is no ink); others write ink amounts.
std::uint8_t ink_to_light(std::uint8_t ink, std::uint8_t black, bool inverted) {
  const unsigned light = inverted ? ink : 255u - ink;
  const unsigned key = inverted ? black : 255u - black;
  return static_cast<std::uint8_t>((light * key + 127) / 255);
}

void ink_row_to_rgb(const Bytes& inks, std::uint8_t* out, std::size_t width, std::size_t out_bytes,
                    bool inverted) {
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint8_t* ink = inks.data() + x * 4;
    std::uint8_t* pixel = out + x * out_bytes;
    for (std::size_t c = 0; c < 3; ++c) pixel[c] = ink_to_light(ink[c], ink[3], inverted);
    if (out_bytes == 4) pixel[3] = 0xFF;
  }
}

void read_jpeg(JpegJob& job, jpeg_decompress_struct& info) {
  jpeg_mem_src(&info, job.read.bytes.data(), static_cast<unsigned long>(job.read.bytes.size()));
  if (job.read.exif == Exif::Read) jpeg_save_markers(&info, app1, most_marker_bytes);
  jpeg_read_header(&info, TRUE);
  const auto size = nonzero(info.image_width, info.image_height);
  if (!size) return;
  const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
  const bool ink = is_ink(info.jpeg_color_space);
  const PixelFormat own{gray ? PixelLayout::Gray : PixelLayout::Rgb, 8};
  job.read.info =
      ImageInfo{*size, own, job.read.exif == Exif::Read ? orientation_of(info) : std::uint8_t{1}};
  if (!job.read.decode) return;
  const PixelFormat format = job.read.target == PixelTarget::Rgba8 ? rgba8 : own;
  if (!within(*size, format, job.read.limits)) {
    job.read.result.failure = DecodeFailure::Limits;
    return;
  }
  if (ink) {
    info.out_color_space = JCS_CMYK;
  } else if (format.layout == PixelLayout::Rgba) {
    info.out_color_space = JCS_EXT_RGBA;
  } else {
    info.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  }
  jpeg_start_decompress(&info);
  if (info.output_width != size->width || info.output_height != size->height) return;
  const std::size_t pixel_bytes = bytes_per_pixel(format);
  const std::size_t stride = std::size_t{size->width} * pixel_bytes;
  Image& image = job.read.result.image.emplace(Image{size->width, size->height, format, {}});
  image.pixels.resize(stride * size->height);
  if (ink) job.ink_row.resize(std::size_t{size->width} * 4);
  const bool inverted = info.saw_Adobe_marker != 0;
  while (info.output_scanline < info.output_height) {
    std::uint8_t* out = image.pixels.data() + std::size_t{info.output_scanline} * stride;
    JSAMPROW row = ink ? job.ink_row.data() : out;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) {
      job.read.result.image.reset();
      return;
    }
    if (ink) ink_row_to_rgb(job.ink_row, out, size->width, pixel_bytes, inverted);
  }
  jpeg_finish_decompress(&info);
}

bool run_jpeg(JpegJob& job) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpeg_fail;
  errors.manager.output_message = jpeg_quiet;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  read_jpeg(job, info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::optional<ImageInfo> jpeg_info(std::span<const std::uint8_t> bytes, Exif exif) {
  return read_header(run_jpeg, bytes, exif);
}

DecodeResult jpeg_decode(std::span<const std::uint8_t> bytes, PixelTarget target,
                         DecodeLimits limits) {
  return read_pixels(run_jpeg, bytes, target, limits);
}

}  // namespace kelvo::store::assets::detail
