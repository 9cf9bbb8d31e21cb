// Test support: image files with chosen colour types, metadata chunks and
// EXIF blocks, damaged or oversized headers, and a plain reading of a PNG's
// chunks and samples, all through the platform libraries or by hand from
// the file formats, never through the store's own codecs.
#pragma once

#include "store/bytes.hpp"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::testing {

// CRC-32 as PNG chunks carry it.
inline std::uint32_t crc32_of(std::span<const std::uint8_t> bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void put_be32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void put_le(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void put_png_chunk(Bytes& out, std::string_view type, const Bytes& data) {
  put_be32(out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  put_be32(out, crc32_of(body));
}

// A PNG whose header claims the size but whose pixel data is empty: only a
// check made before decoding can tell it is too large rather than broken.
inline Bytes png_header_only(std::uint32_t width, std::uint32_t height, std::uint8_t bit_depth,
                             std::uint8_t colour_type) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put_be32(header, width);
  put_be32(header, height);
  header.insert(header.end(), {bit_depth, colour_type, 0, 0, 0});
  put_png_chunk(out, "IHDR", header);
  put_png_chunk(out, "IDAT", {});
  put_png_chunk(out, "IEND", {});
  return out;
}

// A TIFF block whose first directory holds `entries` 12-byte entries.
struct ExifEntry {
  std::uint16_t tag = 0x0112;
  std::uint16_t type = 3;
  std::uint32_t count = 1;
  std::uint32_t value = 1;
};

inline Bytes exif_block(const std::vector<ExifEntry>& entries, bool big_endian = false) {
  Bytes out;
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = big_endian ? 8 * (bytes - 1 - i) : 8 * i;
      out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  };
  const std::uint8_t order = big_endian ? 'M' : 'I';
  out.push_back(order);
  out.push_back(order);
  put(42, 2);
  put(8, 4);
  put(static_cast<std::uint32_t>(entries.size()), 2);
  for (const ExifEntry& entry : entries) {
    put(entry.tag, 2);
    put(entry.type, 2);
    put(entry.count, 4);
    put(entry.value, 2);  // a SHORT sits in the first half of the value field
    put(0, 2);
  }
  put(0, 4);  // no next directory
  return out;
}

inline Bytes orientation_exif(std::uint32_t orientation) {
  return exif_block({{.value = orientation}});
}

// The "Exif\0\0" header that JPEG's APP1 segment puts before the block.
inline Bytes jpeg_app1(const Bytes& block) {
  Bytes out(6 + block.size());
  constexpr std::string_view header{"Exif\0\0", 6};
  std::ranges::copy(header, out.begin());
  std::ranges::copy(block, out.begin() + 6);
  return out;
}

// Any colour type and depth, with the chunks asked for. `samples` are the
// packed rows as PNG stores them.
struct PngFixture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colour_type = PNG_COLOR_TYPE_RGB;
  int bit_depth = 8;
  Bytes samples = {};
  std::vector<png_color> palette = {};
  Bytes transparency = {};  // tRNS alphas of the palette entries
  Bytes exif = {};          // an eXIf chunk when not empty
  bool metadata = false;    // tEXt, tIME, gAMA and pHYs chunks too
  bool interlaced = false;  // Adam7
};

inline void png_fixture_write(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline Bytes png_file(const PngFixture& fixture) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, png_fixture_write, nullptr);
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, fixture.width, fixture.height, fixture.bit_depth, fixture.colour_type,
               fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!fixture.palette.empty()) {
    png_set_PLTE(png, info, fixture.palette.data(), static_cast<int>(fixture.palette.size()));
  }
  if (!fixture.transparency.empty()) {
    png_set_tRNS(png, info, fixture.transparency.data(),
                 static_cast<int>(fixture.transparency.size()), nullptr);
  }
  if (!fixture.exif.empty()) {
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(fixture.exif.size()),
                   const_cast<png_bytep>(fixture.exif.data()));
  }
  std::string key = "GPS";
  std::string text = "51.5074 N, 0.1278 W";
  png_text note{};
  png_time stamp{2026, 12, 21, 12, 0, 0};
  if (fixture.metadata) {
    note.compression = PNG_TEXT_COMPRESSION_NONE;
    note.key = key.data();
    note.text = text.data();
    png_set_text(png, info, &note, 1);
    png_set_tIME(png, info, &stamp);
    png_set_gAMA(png, info, 0.45455);
    png_set_pHYs(png, info, 2835, 2835, PNG_RESOLUTION_METER);
  }
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  const std::size_t stride = png_get_rowbytes(png, info);
  for (int pass = 0; pass < passes; ++pass) {
    for (std::uint32_t y = 0; y < fixture.height; ++y)
      png_write_row(png, fixture.samples.data() + y * stride);
  }
  png_write_end(png, nullptr);  // with `info`, libpng would write eXIf a second time
  png_destroy_write_struct(&png, &info);
  return out;
}

// A simple WebP file rewrapped in the extended layout with an EXIF chunk.
inline Bytes webp_with_exif(const Bytes& simple, std::uint32_t width, std::uint32_t height,
                            const Bytes& exif) {
  constexpr std::uint8_t exif_flag = 0x08;
  Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
  put_le(out, 10, 4);
  out.insert(out.end(), {exif_flag, 0, 0, 0});
  put_le(out, width - 1, 3);
  put_le(out, height - 1, 3);
  out.insert(out.end(), simple.begin() + 12, simple.end());
  out.insert(out.end(), {'E', 'X', 'I', 'F'});
  put_le(out, static_cast<std::uint32_t>(exif.size()), 4);
  out.insert(out.end(), exif.begin(), exif.end());
  if (exif.size() % 2 != 0) out.push_back(0);
  const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
  return out;
}

// The chunk types of a PNG file in order; "?" where the chunk structure breaks.
inline std::vector<std::string> png_chunk_types(const Bytes& png) {
  std::vector<std::string> types;
  std::size_t at = 8;
  while (at < png.size()) {
    if (png.size() - at < 12) return {"?"};
    const std::uint32_t length = (std::uint32_t{png[at]} << 24) |
                                 (std::uint32_t{png[at + 1]} << 16) |
                                 (std::uint32_t{png[at + 2]} << 8) | png[at + 3];
    if (png.size() - at - 12 < length) return {"?"};
    types.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                       png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    at += 12 + std::size_t{length};
  }
  return types;
}

// What libpng reads from a PNG with no transformation: the header and the
// packed rows as stored.
struct PngContents {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int colour_type = -1;
  int bit_depth = 0;
  Bytes samples = {};
  friend bool operator==(const PngContents&, const PngContents&) = default;
};

struct PngContentSource {
  const Bytes* bytes = nullptr;
  std::size_t at = 0;
};

inline void png_contents_read(png_structp png, png_bytep out, png_size_t wanted) {
  auto* source = static_cast<PngContentSource*>(png_get_io_ptr(png));
  if (wanted > source->bytes->size() - source->at) png_error(png, "truncated");
  std::memcpy(out, source->bytes->data() + source->at, wanted);
  source->at += wanted;
}

// Aborts the test binary on a broken file: the files read here are ours.
inline PngContents png_contents(const Bytes& bytes) {
  PngContentSource source{&bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &source, png_contents_read);
  png_read_info(png, info);
  PngContents contents{png_get_image_width(png, info),
                       png_get_image_height(png, info),
                       png_get_color_type(png, info),
                       png_get_bit_depth(png, info),
                       {}};
  const std::size_t stride = png_get_rowbytes(png, info);
  contents.samples.resize(stride * contents.height);
  for (std::uint32_t y = 0; y < contents.height; ++y)
    png_read_row(png, contents.samples.data() + y * stride, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return contents;
}

}  // namespace kelvo::store::testing
