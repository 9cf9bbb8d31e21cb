// Test support: small images of exactly known pixels, encoded with the same
// platform libraries the store decodes with.
#pragma once

#include "store/bytes.hpp"

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace kelvo::store::testing {

// Builds small PNG, JPEG, WebP and GIF files in memory from pixels the caller chooses. The
// solid-colour helpers fill a pixel vector and pass it to the general encoder of their format,
// while the GIF writer builds its palette and rows itself. PNG and WebP read a vector of these
// structs as raw bytes, so the four one-byte fields must stay in the order r, g, b, a with nothing
// added. Encoder results are not checked, so callers must pass valid sizes and enough pixels.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Width * height pixels, row by row.
inline Bytes png(std::uint32_t width, std::uint32_t height, const std::vector<Rgba>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer this call only reports the size needed; the second call encodes into the
  // buffer. Row stride 0 means tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

inline Bytes solid_png(std::uint32_t width, std::uint32_t height, Rgba colour) {
  return png(width, height, std::vector<Rgba>(std::size_t{width} * height, colour));
}

// Any of libjpeg's input colour spaces; `samples` holds width * components
// bytes a row. A non-empty `app1` is written as an APP1 segment.
struct JpegFixture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  J_COLOR_SPACE colour_space = JCS_RGB;
  int components = 3;
  Bytes samples = {};
  Bytes app1 = {};
};

inline Bytes jpeg_file(const JpegFixture& fixture) {
  // The default error manager ends the process on a fatal libjpeg error, so no failure returns to
  // the caller.
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = fixture.width;
  info.image_height = fixture.height;
  info.input_components = fixture.components;
  info.in_color_space = fixture.colour_space;
  // The defaults depend on the input colour space set above and would overwrite a quality chosen
  // earlier, so this call sits between the two.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  if (!fixture.app1.empty()) {
    // libjpeg accepts extra markers only after compression starts and before the first scanline.
    jpeg_write_marker(&info, JPEG_APP0 + 1, fixture.app1.data(),
                      static_cast<unsigned>(fixture.app1.size()));
  }
  // Rows have no padding: 5 RGB pixels take 15 bytes, so row 2 starts at byte 30.
  const std::size_t stride =
      std::size_t{fixture.width} * static_cast<std::size_t>(fixture.components);
  while (info.next_scanline < fixture.height) {
    JSAMPROW pointer =
        const_cast<std::uint8_t*>(fixture.samples.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffer and size are final only after the finish call. Destroying the compressor leaves the
  // buffer to the caller, hence the copy and free.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// RGB samples of width * height pixels, row by row.
inline Bytes rgb_samples(const std::vector<Rgba>& pixels) {
  Bytes samples;
  for (const Rgba& pixel : pixels) samples.insert(samples.end(), {pixel.r, pixel.g, pixel.b});
  return samples;
}

inline Bytes jpeg(std::uint32_t width, std::uint32_t height, Rgba colour) {
  return jpeg_file(
      {.width = width,
       .height = height,
       .samples = rgb_samples(std::vector<Rgba>(std::size_t{width} * height, colour))});
}

// Lossless, width * height pixels row by row.
inline Bytes webp_of(std::uint32_t width, std::uint32_t height, const std::vector<Rgba>& pixels) {
  std::uint8_t* encoded = nullptr;
  // The library's default lossless settings may alter the colour of pixels whose alpha is 0.
  const std::size_t size = WebPEncodeLosslessRGBA(
      reinterpret_cast<const std::uint8_t*>(pixels.data()), static_cast<int>(width),
      static_cast<int>(height), static_cast<int>(width * 4), &encoded);
  Bytes out(encoded, encoded + size);
  WebPFree(encoded);
  return out;
}

inline Bytes webp(std::uint32_t width, std::uint32_t height, Rgba colour) {
  return webp_of(width, height, std::vector<Rgba>(std::size_t{width} * height, colour));
}

inline int gif_write(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  // giflib takes a count other than the requested length as a write failure.
  return length;
}

// A one-frame GIF of `colour`, with colour index 1 transparent in the left
// half when `transparent_left` is set.
inline Bytes gif(int width, int height, Rgba colour, bool transparent_left = false) {
  Bytes out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, gif_write, &error);
  GifColorType colours[2] = {{colour.r, colour.g, colour.b}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  EGifPutScreenDesc(file, width, height, 1, 0, map);
  if (transparent_left) {
    GraphicsControlBlock control{};
    control.TransparentColor = 1;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    // A graphics control extension applies to the image that follows, so it must precede the image
    // descriptor.
    EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
  }
  EGifPutImageDesc(file, 0, 0, width, height, false, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  // Halves round down: width 5 makes pixels 0 and 1 transparent, and width 1 makes none.
  for (int x = 0; x < width; ++x)
    line[static_cast<std::size_t>(x)] = transparent_left && x < width / 2 ? 1 : 0;
  for (int y = 0; y < height; ++y) EGifPutLine(file, line.data(), width);
  // Closing writes the GIF trailer through the callback, so the output is complete only
  // afterwards.
  EGifCloseFile(file, &error);
  GifFreeMapObject(map);
  return out;
}

}  // namespace kelvo::store::testing
