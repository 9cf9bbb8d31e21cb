/*
 * Checks the picture gate from both ends: which bytes come back untouched, which come back as a
 * new PNG, and the exact text of each refusal. Pictures are built in memory by the fixtures, and
 * results that were re-encoded are read back through the PNG header reader to check their size or
 * pixel format.
 */
#include "pdf/project/board/print_image.hpp"

#include "store/assets/codecs.hpp"
#include "store/testing/image_files.hpp"
#include "store/testing/images.hpp"

#include <gtest/gtest.h>

namespace kelvo::pdf::board {
namespace {

namespace assets = store::assets;
namespace fixtures = store::testing;

// An unreadable header gives a default size, so the caller's comparison fails with a message
// instead of dereferencing an empty result.
assets::ImageSize size_of(const Bytes& png) {
  const auto size = assets::read_image_size(assets::ImageFormat::Png, png);
  return size.value_or(assets::ImageSize{});
}

TEST(PrintImage, UprightPngGifAndJpegPassThroughByteForByte) {
  struct Case {
    std::string_view media_type;
    Bytes bytes;
    std::string_view extension;
  };
  // The red value only gives the pictures some content; what matters is that the output equals the
  // input bytes.
  const Case cases[] = {
      {"image/png", fixtures::solid_png(3, 2, {.r = 9}), "png"},
      {"image/gif", fixtures::gif(3, 2, {.r = 9}), "gif"},
      {"image/jpeg", fixtures::jpeg(3, 2, {.r = 9}), "jpg"},  // never "jpeg"
  };
  for (const Case& c : cases) {
    const auto printed = print_image("board image a1", c.media_type, c.bytes);
    ASSERT_TRUE(printed) << c.media_type << ": " << to_string(printed.error());
    EXPECT_EQ(printed->extension, c.extension) << c.media_type;
    EXPECT_EQ(printed->bytes, c.bytes) << c.media_type;
  }
}

TEST(PrintImage, WebPBecomesAnRgbaPngOfTheSameSize) {
  const auto printed =
      print_image("board image a1", "image/webp", fixtures::webp(5, 3, {.r = 200, .a = 128}));
  ASSERT_TRUE(printed) << to_string(printed.error());
  EXPECT_EQ(printed->extension, "png");
  EXPECT_EQ(size_of(printed->bytes), (assets::ImageSize{5, 3}));
  // Reads the pixel format from the new file's header, since a matching size alone would not show
  // that the alpha channel was kept.
  const auto info = assets::read_image_info(assets::ImageFormat::Png, printed->bytes);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, assets::rgba8);
}

// Orientation 6 asks for a quarter turn, so the stored 4 by 2 picture must come out 2 wide and 4
// high.
TEST(PrintImage, APhonePhotoTaggedSidewaysIsTurnedUprightAsPng) {
  const Bytes sideways =
      fixtures::jpeg_file({.width = 4,
                           .height = 2,
                           .samples = Bytes(4 * 2 * 3, 90),
                           .app1 = fixtures::jpeg_app1(fixtures::orientation_exif(6))});
  const auto printed = print_image("storyboard image s1", "image/jpeg", sideways);
  ASSERT_TRUE(printed) << to_string(printed.error());
  EXPECT_EQ(printed->extension, "png");
  EXPECT_EQ(size_of(printed->bytes), (assets::ImageSize{2, 4}));  // turned 90 degrees
}

// The declared type is an accepted one but the wrong one. Had it chosen the format, the extension
// would be "jpg".
TEST(PrintImage, TheBytesDecideTheFormatNotTheLabel) {
  const Bytes png = fixtures::solid_png(2, 2, {.g = 40});
  const auto printed = print_image("Company logo", "image/jpeg", png);
  ASSERT_TRUE(printed) << to_string(printed.error());
  EXPECT_EQ(printed->extension, "png");
  EXPECT_EQ(printed->bytes, png);
}

TEST(PrintImage, RefusalsNameTheImage) {
  struct Case {
    std::string_view media_type;
    Bytes bytes;
    std::string_view error;
  };
  // The TIFF case carries a valid PNG, which shows that the declared type is judged before the
  // bytes. "image/JPEG" fails on letter case alone. The 8193 by 1 picture has few pixels, so it is
  // the edge limit, one pixel exceeded, that refuses it.
  const Case cases[] = {
      {"image/tiff", fixtures::solid_png(1, 1, {}),
       "board image a1 uses unsupported format image/tiff"},
      {"image/JPEG", fixtures::jpeg(1, 1, {}), "board image a1 uses unsupported format image/JPEG"},
      {"image/svg+xml", Bytes{'<', 's'}, "board image a1 uses unsupported format image/svg+xml"},
      {"image/webp", Bytes{'R', 'I', 'F', 'F', 1, 2, 3},
       "board image a1: the bytes are not a readable PNG, GIF, JPEG or WebP image"},
      {"image/png", Bytes{},
       "board image a1: the bytes are not a readable PNG, GIF, JPEG or WebP image"},
      // checked from the header, before any pixel is decoded
      {"image/png", fixtures::solid_png(8193, 1, {}),
       "board image a1: the image exceeds 8,192 pixels per edge, 16 million pixels or 64 MiB "
       "decoded"},
  };
  for (const Case& c : cases) {
    const auto printed = print_image("board image a1", c.media_type, c.bytes);
    ASSERT_FALSE(printed) << c.media_type;
    EXPECT_EQ(printed.error(), data_error(std::string(c.error))) << c.media_type;
  }
}

}  // namespace
}  // namespace kelvo::pdf::board
