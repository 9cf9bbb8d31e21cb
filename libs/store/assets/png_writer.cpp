// libpng's errors jump back to the setjmp in run_writer; neither it nor
// write_png holds anything with a destructor while libpng runs, and the
// output lives with the caller.
#include "store/assets/png_writer.hpp"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace kelvo::store::assets {
namespace {

// zlib's lowest level that still compresses: the quickest encoding, paid for with larger files.
constexpr int fast_compression = 1;

// libpng calls this repeatedly, with pieces of any length, so the bytes must be added at the end
// in call order. The io pointer is the &job.out that write_png registered.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector. A null callback would instead make libpng use its stdio
// flush, which takes the io pointer for a FILE.
void no_flush(png_structp) {}

[[noreturn]] void png_fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void png_quiet(png_structp, png_const_charp) {}

int colour_type(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Gray:
      return PNG_COLOR_TYPE_GRAY;
    case PixelLayout::GrayAlpha:
      return PNG_COLOR_TYPE_GRAY_ALPHA;
    case PixelLayout::Rgb:
      return PNG_COLOR_TYPE_RGB;
    case PixelLayout::Rgba:
      return PNG_COLOR_TYPE_RGB_ALPHA;
  }
  return PNG_COLOR_TYPE_RGB_ALPHA;
}

struct WriteJob {
  const Image& image;
  Bytes out = {};
};

void write_png(WriteJob& job, png_structp png, png_infop info) {
  const Image& image = job.image;
  png_set_write_fn(png, &job.out, append, no_flush);
  png_set_IHDR(png, info, image.width, image.height, image.format.bit_depth,
               colour_type(image.format.layout), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, fast_compression);
  // Allowing all filters lets libpng choose one for each row.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_write_info(png, info);
  // Widened before multiplying, so the product is not cut to 32 bits. An 8-bit Rgb image 100
  // pixels wide has a stride of 300, and row 2 starts at byte 600.
  const std::size_t stride = std::size_t{image.width} * bytes_per_pixel(image.format);
  for (std::size_t y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + y * stride);
  }
  png_write_end(png, nullptr);
}

bool run_writer(WriteJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Must come before write_png, whose libpng calls may jump here. The direct call yields 0; the
  // jump from png_fail yields 1, and both structs are freed on this path too.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  write_png(job, png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<Bytes> encode_png(const Image& image) {
  const std::size_t expected =
      std::size_t{image.width} * image.height * bytes_per_pixel(image.format);
  // write_png reads height rows of stride bytes without further checks, so the buffer must match
  // exactly: 2 by 3 pixels of 8-bit Rgba need 24 bytes.
  if (image.width == 0 || image.height == 0 || image.pixels.size() != expected) return std::nullopt;
  WriteJob job{image};
  if (!run_writer(job)) return std::nullopt;
  // A member of a local is not moved implicitly; without std::move the whole file would be copied.
  return std::move(job.out);
}

}  // namespace kelvo::store::assets
