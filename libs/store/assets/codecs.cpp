#include "store/assets/codecs.hpp"

#include <gif_lib.h>
#include <png.h>
#include <webp/decode.h>

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace kelvo::store::assets {
namespace {

constexpr std::array<std::uint8_t, 8> png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint64_t rgba_bytes = 4;

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
  if (bytes.size() < at + prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool within(ImageSize size, DecodeLimits limits) {
  return static_cast<std::uint64_t>(size.width) * size.height * rgba_bytes <= limits.max_pixel_bytes;
}

std::optional<ImageSize> nonzero(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0 || width > UINT32_MAX || height > UINT32_MAX) return std::nullopt;
  return ImageSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

// PNG through libpng's simplified interface, which reports errors in the
// image structure instead of jumping.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage() { png_image_free(&image); }
};

std::optional<ImageSize> png_size(std::span<const std::uint8_t> bytes) {
  PngImage png;
  if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0) return std::nullopt;
  return nonzero(png.image.width, png.image.height);
}

DecodeResult png_decode(std::span<const std::uint8_t> bytes, DecodeLimits limits) {
  PngImage png;
  if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0) return {};
  const auto size = nonzero(png.image.width, png.image.height);
  if (!size) return {};
  if (!within(*size, limits)) return {.failure = DecodeFailure::Limits};
  png.image.format = PNG_FORMAT_RGBA;
  RgbaImage out{size->width, size->height, Bytes(PNG_IMAGE_SIZE(png.image))};
  if (png_image_finish_read(&png.image, nullptr, out.pixels.data(), 0, nullptr) == 0) return {};
  return {.image = std::move(out)};
}

// JPEG through libjpeg, whose errors jump back to the setjmp below. The
// function that calls setjmp owns nothing with a destructor; the job it
// fills lives with its caller.
struct JpegErrors {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
};

void jpeg_quiet(j_common_ptr) {}  // warnings about damaged data are not ours to print

void jpeg_fail(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  std::longjmp(errors->jump, 1);
}

struct JpegJob {
  std::span<const std::uint8_t> bytes;
  DecodeLimits limits;
  bool decode = false;  // false: the header only
  ImageSize size;
  DecodeResult result;
};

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
  jpeg_mem_src(&info, job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
  jpeg_read_header(&info, TRUE);
  job.size = {info.image_width, info.image_height};
  if (job.decode && info.image_width > 0 && info.image_height > 0) {
    if (!within(job.size, job.limits)) {
      job.result.failure = DecodeFailure::Limits;
    } else {
      info.out_color_space = JCS_EXT_RGBA;
      jpeg_start_decompress(&info);
      job.result.image = RgbaImage{info.output_width, info.output_height, {}};
      Bytes& pixels = job.result.image->pixels;
      pixels.resize(static_cast<std::size_t>(info.output_width) * info.output_height * rgba_bytes);
      while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width * rgba_bytes;
        jpeg_read_scanlines(&info, &row, 1);
      }
      jpeg_finish_decompress(&info);
    }
  }
  jpeg_destroy_decompress(&info);
  return true;
}

std::optional<ImageSize> jpeg_size(std::span<const std::uint8_t> bytes) {
  JpegJob job{.bytes = bytes, .limits = {}, .size = {}, .result = {}};
  if (!run_jpeg(job)) return std::nullopt;
  return nonzero(job.size.width, job.size.height);
}

DecodeResult jpeg_decode(std::span<const std::uint8_t> bytes, DecodeLimits limits) {
  JpegJob job{.bytes = bytes, .limits = limits, .decode = true, .size = {}, .result = {}};
  if (!run_jpeg(job)) return {};
  return std::move(job.result);
}

// WebP: the header gives the canvas; decoding writes into our buffer.
std::optional<ImageSize> webp_size(std::span<const std::uint8_t> bytes) {
  int width = 0;
  int height = 0;
  if (WebPGetInfo(bytes.data(), bytes.size(), &width, &height) == 0) return std::nullopt;
  return nonzero(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}

DecodeResult webp_decode(std::span<const std::uint8_t> bytes, DecodeLimits limits) {
  const auto size = webp_size(bytes);
  if (!size) return {};
  if (!within(*size, limits)) return {.failure = DecodeFailure::Limits};
  RgbaImage out{size->width, size->height,
                Bytes(static_cast<std::size_t>(size->width) * size->height * rgba_bytes)};
  const int stride = static_cast<int>(size->width * rgba_bytes);
  if (WebPDecodeRGBAInto(bytes.data(), bytes.size(), out.pixels.data(), out.pixels.size(), stride) == nullptr) {
    return {};
  }
  return {.image = std::move(out)};
}

// GIF: the logical screen from bytes 6 to 9; decoding reads records up to
// the first image only, so later frames are never decoded.
std::optional<ImageSize> gif_size(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 10) return std::nullopt;
  return nonzero(bytes[6] | (bytes[7] << 8), bytes[8] | (bytes[9] << 8));
}

struct GifSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int gif_read(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  const std::size_t count = std::min(static_cast<std::size_t>(wanted), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
  return static_cast<int>(count);
}

struct CloseGif {
  void operator()(GifFileType* gif) const noexcept {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

// The rows of an interlaced frame in the order they are stored.
std::vector<int> gif_row_order(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int starts[] = {0, 4, 2, 1};
  constexpr int steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
  }
  return rows;
}

DecodeResult gif_decode(std::span<const std::uint8_t> bytes, DecodeLimits limits) {
  const auto screen = gif_size(bytes);
  if (!screen) return {};
  if (!within(*screen, limits)) return {.failure = DecodeFailure::Limits};
  GifSource source{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, gif_read, &error));
  if (!gif) return {};
  int transparent = NO_TRANSPARENT_COLOR;
  while (true) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return {};
    if (record == TERMINATE_RECORD_TYPE) return {};
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return {};
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
          transparent = control.TransparentColor;
        }
      }
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return {};
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return {};
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0) return {};
    RgbaImage out{screen->width, screen->height,
                  Bytes(static_cast<std::size_t>(screen->width) * screen->height * rgba_bytes, 0)};
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (const int y : gif_row_order(frame.Height, frame.Interlace)) {
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return {};
      const long row = frame.Top + y;
      if (row < 0 || row >= static_cast<long>(screen->height)) continue;
      for (int x = 0; x < frame.Width; ++x) {
        const long column = frame.Left + x;
        if (column < 0 || column >= static_cast<long>(screen->width)) continue;
        const int index = line[static_cast<std::size_t>(x)];
        if (index == transparent || index >= colours->ColorCount) continue;
        const GifColorType colour = colours->Colors[index];
        std::uint8_t* pixel = out.pixels.data() + (static_cast<std::size_t>(row) * screen->width + static_cast<std::size_t>(column)) * rgba_bytes;
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
        pixel[3] = 0xFF;
      }
    }
    return {.image = std::move(out)};
  }
}

}  // namespace

std::optional<ImageFormat> sniff_image(std::span<const std::uint8_t> bytes) {
  if (bytes.size() >= png_signature.size() && std::equal(png_signature.begin(), png_signature.end(), bytes.begin())) {
    return ImageFormat::Png;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
  if (starts_with(bytes, "GIF89a") || starts_with(bytes, "GIF87a")) return ImageFormat::Gif;
  if (starts_with(bytes, "RIFF") && starts_with(bytes, "WEBP", 8)) return ImageFormat::WebP;
  return std::nullopt;
}

std::optional<ImageSize> read_image_size(ImageFormat format, std::span<const std::uint8_t> bytes) {
  switch (format) {
    case ImageFormat::Png: return png_size(bytes);
    case ImageFormat::Jpeg: return jpeg_size(bytes);
    case ImageFormat::Gif: return gif_size(bytes);
    case ImageFormat::WebP: return webp_size(bytes);
  }
  return std::nullopt;
}

DecodeResult decode_rgba(ImageFormat format, std::span<const std::uint8_t> bytes, DecodeLimits limits) {
  switch (format) {
    case ImageFormat::Png: return png_decode(bytes, limits);
    case ImageFormat::Jpeg: return jpeg_decode(bytes, limits);
    case ImageFormat::Gif: return gif_decode(bytes, limits);
    case ImageFormat::WebP: return webp_decode(bytes, limits);
  }
  return {};
}

}  // namespace kelvo::store::assets
