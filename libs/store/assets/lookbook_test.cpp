#include "store/assets/lookbook.hpp"

#include "store/testing/image_files.hpp"
#include "store/testing/images.hpp"
#include "store/testing/records.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::store::assets::lookbook {
namespace {

using testing::PngContents;
using testing::Rgba;

// The shared PNG as libpng reads it back, or the error's sentence.
struct Shared {
  PngContents png = {};
  std::vector<std::string> chunks = {};
  std::string error = {};
};

Shared share(const Bytes& image) {
  const auto png = public_lookbook_png(image);
  if (!png) return {.error = to_string(png.error())};
  return {testing::png_contents(*png), testing::png_chunk_types(*png), {}};
}

const std::vector<std::string> pixels_only = {"IHDR", "IDAT", "IEND"};

// Six grey-free RGB pixels a to f, stored as the rows "a b c" and "d e f".
const Bytes a = {10, 11, 12}, b = {20, 21, 22}, c = {30, 31, 32}, d = {40, 41, 42},
            e = {50, 51, 52}, f = {60, 61, 62};

Bytes rows(std::initializer_list<Bytes> pixels) {
  Bytes out;
  for (const Bytes& pixel : pixels) out.insert(out.end(), pixel.begin(), pixel.end());
  return out;
}

TEST(LookbookImage, TurnsEachExifOrientationUpright) {
  struct Case {
    std::uint32_t orientation;
    std::uint32_t width;
    std::uint32_t height;
    Bytes samples;
  };
  const Case cases[] = {
      {1, 3, 2, rows({a, b, c, d, e, f})},
      {2, 3, 2, rows({c, b, a, f, e, d})},  // mirrored left to right
      {3, 3, 2, rows({f, e, d, c, b, a})},  // turned 180 degrees
      {4, 3, 2, rows({d, e, f, a, b, c})},  // mirrored top to bottom
      {5, 2, 3, rows({a, d, b, e, c, f})},  // transposed
      {6, 2, 3, rows({d, a, e, b, f, c})},  // turned 90 degrees clockwise
      {7, 2, 3, rows({f, c, e, b, d, a})},  // transposed across the other diagonal
      {8, 2, 3, rows({c, f, b, e, a, d})},  // turned 90 degrees anticlockwise
  };
  for (const Case& row : cases) {
    const Bytes source = testing::png_file({.width = 3,
                                            .height = 2,
                                            .samples = rows({a, b, c, d, e, f}),
                                            .exif = testing::orientation_exif(row.orientation)});
    const Shared shared = share(source);
    EXPECT_EQ(shared.error, "") << "orientation " << row.orientation;
    EXPECT_EQ(shared.png, (PngContents{row.width, row.height, PNG_COLOR_TYPE_RGB, 8, row.samples}))
        << "orientation " << row.orientation;
    EXPECT_EQ(shared.chunks, pixels_only) << "orientation " << row.orientation;
  }
}

TEST(LookbookImage, TurnsJpegAndWebpByTheirExif) {
  // Left half black, right half white: turned clockwise, the top half is black.
  std::vector<Rgba> halves(400 * 300, Rgba{255, 255, 255});
  for (std::size_t y = 0; y < 300; ++y) {
    for (std::size_t x = 0; x < 200; ++x) halves[y * 400 + x] = {0, 0, 0};
  }
  const Bytes jpeg = testing::jpeg_file({.width = 400,
                                         .height = 300,
                                         .samples = testing::rgb_samples(halves),
                                         .app1 = testing::jpeg_app1(testing::orientation_exif(6))});
  const Bytes webp = testing::webp_with_exif(testing::webp_of(400, 300, halves), 400, 300,
                                             testing::orientation_exif(6));
  for (const auto& [name, source] : {std::pair{"jpeg", jpeg}, std::pair{"webp", webp}}) {
    const Shared shared = share(source);
    ASSERT_EQ(shared.error, "") << name;
    EXPECT_EQ(shared.png.width, 300u) << name;
    EXPECT_EQ(shared.png.height, 400u) << name;
    EXPECT_EQ(shared.png.colour_type, PNG_COLOR_TYPE_RGB) << name;
    EXPECT_EQ(shared.chunks, pixels_only) << name;  // the camera's EXIF stays behind
    const auto red_at = [&](std::size_t x, std::size_t y) {
      return shared.png.samples[(y * 300 + x) * 3];
    };
    EXPECT_LT(red_at(150, 50), 16) << name;
    EXPECT_GT(red_at(150, 350), 239) << name;
  }
}

TEST(LookbookImage, SharesMalformedExifAsStored) {
  const Bytes block = testing::orientation_exif(6);
  const Bytes truncated(block.begin(), block.begin() + 12);
  Bytes far_directory = block;
  far_directory[4] = 0xF0;
  far_directory[7] = 0x7F;
  for (const auto& [name, exif] :
       {std::pair{"truncated", truncated}, std::pair{"far directory", far_directory}}) {
    const Bytes jpeg = testing::jpeg_file({.width = 4,
                                           .height = 2,
                                           .samples = Bytes(4 * 2 * 3, 90),
                                           .app1 = testing::jpeg_app1(exif)});
    const Shared shared = share(jpeg);
    EXPECT_EQ(shared.error, "") << name;
    EXPECT_EQ(shared.png.width, 4u) << name;
    EXPECT_EQ(shared.png.height, 2u) << name;
  }
}

TEST(LookbookImage, KeepsTheOwnColourTypeAndDepth) {
  struct Case {
    std::string name;
    Bytes source;
    PngContents expected;
  };
  const Bytes grey16 = {0x12, 0x34, 0xAB, 0xCD};
  const Bytes rgba16 = {1, 2, 3, 4, 5, 6, 0xFF, 0xFE};
  const Bytes grey_alpha = {200, 100, 50, 0};
  const Bytes interlaced = testing::png_file(
      {.width = 3, .height = 2, .samples = rows({a, b, c, d, e, f}), .interlaced = true});
  constexpr std::size_t interlace_method_at = 8 + 8 + 12;  // the last byte of IHDR's data
  ASSERT_EQ(interlaced[interlace_method_at], 1);           // Adam7
  const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
  const Case cases[] = {
      {"grey 8",
       testing::png_file(
           {.width = 2, .height = 1, .colour_type = PNG_COLOR_TYPE_GRAY, .samples = {7, 250}}),
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 250}}},
      {"grey 16 keeps the low bytes",
       testing::png_file({.width = 2,
                          .height = 1,
                          .colour_type = PNG_COLOR_TYPE_GRAY,
                          .bit_depth = 16,
                          .samples = grey16}),
       {2, 1, PNG_COLOR_TYPE_GRAY, 16, grey16}},
      {"grey 1-bit widens to 8",
       testing::png_file({.width = 2,
                          .height = 1,
                          .colour_type = PNG_COLOR_TYPE_GRAY,
                          .bit_depth = 1,
                          .samples = {0b1000'0000}}),
       {2, 1, PNG_COLOR_TYPE_GRAY, 8, {255, 0}}},
      {"grey with alpha",
       testing::png_file({.width = 2,
                          .height = 1,
                          .colour_type = PNG_COLOR_TYPE_GRAY_ALPHA,
                          .samples = grey_alpha}),
       {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, grey_alpha}},
      {"rgba 16",
       testing::png_file({.width = 1,
                          .height = 1,
                          .colour_type = PNG_COLOR_TYPE_RGB_ALPHA,
                          .bit_depth = 16,
                          .samples = rgba16}),
       {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, rgba16}},
      {"palette becomes rgb",
       testing::png_file({.width = 2,
                          .height = 1,
                          .colour_type = PNG_COLOR_TYPE_PALETTE,
                          .samples = {1, 0},
                          .palette = palette}),
       {2, 1, PNG_COLOR_TYPE_RGB, 8, {0, 0, 255, 255, 0, 0}}},
      {"palette with transparency becomes rgba",
       testing::png_file({.width = 2,
                          .height = 1,
                          .colour_type = PNG_COLOR_TYPE_PALETTE,
                          .samples = {1, 0},
                          .palette = palette,
                          .transparency = {255, 0}}),
       {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 0, 255, 0, 255, 0, 0, 255}}},
      {"interlaced rgb", interlaced, {3, 2, PNG_COLOR_TYPE_RGB, 8, rows({a, b, c, d, e, f})}},
      {"gif becomes rgba",
       testing::gif(2, 1, {40, 50, 60}, true),
       {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {0, 0, 0, 0, 40, 50, 60, 255}}},
      {"opaque webp",
       testing::webp_of(2, 1, {{1, 2, 3}, {4, 5, 6}}),
       {2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}}},
      {"translucent webp",
       testing::webp_of(1, 1, {{1, 2, 3, 100}}),
       {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 100}}},
  };
  for (const Case& row : cases) {
    const Shared shared = share(row.source);
    EXPECT_EQ(shared.error, "") << row.name;
    EXPECT_EQ(shared.png, row.expected) << row.name;
  }
}

TEST(LookbookImage, GivesJpegsTheirOwnColourType) {
  Bytes red_ink;
  for (int i = 0; i < 64; ++i) red_ink.insert(red_ink.end(), {255, 0, 0, 255});
  struct Case {
    std::string name;
    testing::JpegFixture fixture;
    int colour_type;
    Bytes first_pixel;  // within 2 of each channel: JPEG is lossy
  };
  const Case cases[] = {
      {"grey",
       {.width = 8,
        .height = 8,
        .colour_space = JCS_GRAYSCALE,
        .components = 1,
        .samples = Bytes(64, 99)},
       PNG_COLOR_TYPE_GRAY,
       {99}},
      {"colour",
       {.width = 8,
        .height = 8,
        .samples = testing::rgb_samples(std::vector<Rgba>(64, Rgba{200, 30, 90}))},
       PNG_COLOR_TYPE_RGB,
       {200, 30, 90}},
      // Adobe CMYK stores ink inverted: 255 is no ink, so this is pure red.
      {"cmyk",
       {.width = 8, .height = 8, .colour_space = JCS_CMYK, .components = 4, .samples = red_ink},
       PNG_COLOR_TYPE_RGB,
       {255, 0, 0}},
  };
  for (const Case& row : cases) {
    const Shared shared = share(testing::jpeg_file(row.fixture));
    ASSERT_EQ(shared.error, "") << row.name;
    EXPECT_EQ(shared.png.colour_type, row.colour_type) << row.name;
    EXPECT_EQ(shared.png.bit_depth, 8) << row.name;
    for (std::size_t i = 0; i < row.first_pixel.size(); ++i) {
      EXPECT_NEAR(shared.png.samples[i], row.first_pixel[i], 2) << row.name << " channel " << i;
    }
  }
}

TEST(LookbookImage, LeavesEveryMetadataChunkBehind) {
  const Bytes source = testing::png_file({.width = 1,
                                          .height = 1,
                                          .samples = {1, 2, 3},
                                          .exif = testing::orientation_exif(1),
                                          .metadata = true});
  ASSERT_EQ(
      testing::png_chunk_types(source),
      (std::vector<std::string>{"IHDR", "gAMA", "eXIf", "pHYs", "tIME", "tEXt", "IDAT", "IEND"}));
  const Shared shared = share(source);
  EXPECT_EQ(shared.error, "");
  EXPECT_EQ(shared.chunks, pixels_only);
  EXPECT_EQ(shared.png.samples, (Bytes{1, 2, 3}));
}

Bytes padded_to(Bytes image, std::size_t size) {
  image.resize(size, 0);
  return image;
}

Bytes gif_screen(std::uint16_t width, std::uint16_t height) {
  Bytes gif = testing::gif(1, 1, {1, 2, 3});
  gif[6] = static_cast<std::uint8_t>(width);
  gif[7] = static_cast<std::uint8_t>(width >> 8);
  gif[8] = static_cast<std::uint8_t>(height);
  gif[9] = static_cast<std::uint8_t>(height >> 8);
  return gif;
}

TEST(LookbookImage, RefusesImagesOverTheSharingLimitsBeforeDecoding) {
  struct Case {
    std::string name;
    Bytes source;
    std::string_view error;
  };
  const std::string_view too_large = testing::refused(Refusal::LookbookImageTooLarge);
  const std::string_view unreadable = testing::refused(Refusal::LookbookImageUnreadable);
  const Bytes small = testing::solid_png(2, 2, {1, 2, 3});
  const Case cases[] = {
      {"4,000 x 4,001 pixels", testing::png_header_only(4000, 4001, 8, PNG_COLOR_TYPE_GRAY),
       too_large},
      {"8,193 x 10", testing::png_header_only(8193, 10, 8, PNG_COLOR_TYPE_GRAY), too_large},
      {"10 x 8,193", testing::png_header_only(10, 8193, 8, PNG_COLOR_TYPE_GRAY), too_large},
      {"16-bit rgba 3,000 x 3,000 decodes to 72,000,000 bytes",
       testing::png_header_only(3000, 3000, 16, PNG_COLOR_TYPE_RGB_ALPHA), too_large},
      {"2,000,000 pixels wide", testing::png_header_only(2'000'000, 1, 8, PNG_COLOR_TYPE_GRAY),
       too_large},
      {"gif screen 8,193 wide", gif_screen(8193, 1), too_large},
      {"jpeg 8,193 wide", testing::jpeg(8193, 8, {1, 2, 3}), too_large},
      {"webp 8,193 wide", testing::webp(8193, 1, {1, 2, 3}), too_large},
      {"33,554,433 bytes", padded_to(small, 33'554'433), too_large},
      {"33,554,432 bytes", padded_to(small, 33'554'432), ""},
      {"rgba 4,000 x 4,000 header passes, then the missing pixels fail",
       testing::png_header_only(4000, 4000, 8, PNG_COLOR_TYPE_RGB_ALPHA), unreadable},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(share(row.source).error, row.error) << row.name;
  }
}

TEST(LookbookImage, SharesSixteenMillionPixels) {
  const Bytes grey = testing::png_file({.width = 4000,
                                        .height = 4000,
                                        .colour_type = PNG_COLOR_TYPE_GRAY,
                                        .samples = Bytes(4000 * 4000, 128)});
  const Shared shared = share(grey);
  EXPECT_EQ(shared.error, "");
  EXPECT_EQ(shared.png.width, 4000u);
  EXPECT_EQ(shared.png.height, 4000u);
}

TEST(LookbookImage, RefusesWhatIsNotAReadableImage) {
  const Bytes png = testing::solid_png(16, 16, {1, 2, 3});
  const Bytes jpeg = testing::jpeg(16, 16, {1, 2, 3});
  Bytes bad_pixels = png;
  bad_pixels[bad_pixels.size() - 20] ^= 0xFF;  // inside IDAT: its checksum no longer matches
  const Bytes exif = testing::orientation_exif(6);
  Bytes huge_exif =
      testing::png_file({.width = 1, .height = 1, .samples = {1, 2, 3}, .exif = exif});
  const std::size_t exif_length_at = 8 + 25;  // the eXIf chunk follows the signature and IHDR
  ASSERT_EQ(huge_exif[exif_length_at + 4], 'e');
  huge_exif[exif_length_at] = 0x61;
  const Bytes webp_exif = testing::webp_with_exif(testing::webp(4, 4, {1, 2, 3}), 4, 4, exif);
  const Bytes jpeg_exif = testing::jpeg_file(
      {.width = 4, .height = 4, .samples = Bytes(4 * 4 * 3, 5), .app1 = testing::jpeg_app1(exif)});
  struct Case {
    std::string name;
    Bytes source;
  };
  const Case cases[] = {
      {"empty", {}},
      {"tiff", {'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0}},
      {"bmp", {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
      {"pdf", {'%', 'P', 'D', 'F', '-', '1', '.', '7'}},
      {"png signature alone", Bytes(png.begin(), png.begin() + 8)},
      {"png cut in its pixels", Bytes(png.begin(), png.end() - 30)},
      {"png with damaged pixel data", bad_pixels},
      {"jpeg cut in its header", Bytes(jpeg.begin(), jpeg.begin() + 40)},
      {"gif header alone", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
      {"webp riff header alone", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'}},
      {"png of zero width", testing::png_header_only(0, 5, 8, PNG_COLOR_TYPE_GRAY)},
      {"png declaring a 1.6 GB eXIf chunk", huge_exif},
      {"webp whose EXIF chunk is cut", Bytes(webp_exif.begin(), webp_exif.end() - 5)},
      {"jpeg cut inside its EXIF segment", Bytes(jpeg_exif.begin(), jpeg_exif.begin() + 30)},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(share(row.source).error, testing::refused(Refusal::LookbookImageUnreadable))
        << row.name;
  }
}

}  // namespace
}  // namespace kelvo::store::assets::lookbook
