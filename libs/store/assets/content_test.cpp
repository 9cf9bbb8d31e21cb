#include "store/assets/content.hpp"

#include "store/testing/images.hpp"
#include "store/testing/records.hpp"

#include <gtest/gtest.h>

namespace kelvo::store::assets {
namespace {

Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string described(const Bytes& bytes) {
  const auto type = describe(bytes);
  if (!type) return to_string(type.error());
  return type->mime +
         (type->width ? " " + std::to_string(*type->width) + "x" + std::to_string(*type->height)
                      : "");
}

TEST(AssetDescribe, NamesTheFormatAndReadsImageSizesFromTheHeader) {
  const Bytes png = testing::solid_png(3, 2, {});
  Bytes cut_png(png.begin(), png.begin() + 20);  // signature and part of the header
  struct Case {
    std::string name;
    Bytes bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"pdf", text_bytes("%PDF-not really"), "application/pdf"},
      {"pdf prefix alone", text_bytes("%PDF-"), "application/pdf"},
      {"four bytes of pdf", text_bytes("%PDF"), testing::refused(Refusal::AssetFormat)},
      {"png", png, "image/png 3x2"},
      {"jpeg", testing::jpeg(4, 5, {}), "image/jpeg 4x5"},
      {"gif", testing::gif(6, 7, {}), "image/gif 6x7"},
      {"webp", testing::webp(8, 9, {}), "image/webp 8x9"},
      {"tiff", text_bytes("II*\0\x08\0\0\0"), testing::refused(Refusal::AssetFormat)},
      {"bmp", text_bytes("BM\x3a\0\0\0\0\0"), testing::refused(Refusal::AssetFormat)},
      {"cut png", cut_png, testing::refused(Refusal::ImageDimensions)},
      {"bare jpeg signature", Bytes{0xFF, 0xD8, 0xFF}, testing::refused(Refusal::ImageDimensions)},
      {"short gif", text_bytes("GIF89a\x01"), testing::refused(Refusal::ImageDimensions)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(described(c.bytes), c.expected) << c.name;
  }
}

TEST(AssetFilename, TakesTheLastUsableComponent) {
  struct Case {
    std::string name;
    std::optional<std::string> filename;
  };
  const Case cases[] = {
      {"photo.png", "photo.png"},
      {"shots/day 1/photo.png", "photo.png"},
      {"  padded.png ", "  padded.png "},  // blanks stay part of the name
      {"folder/", "folder"},
      {"a/.", "a"},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
      {"/", std::nullopt},
      {"bad\xFF.png", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(asset_filename(c.name), c.filename) << '"' << c.name << '"';
  }
}

}  // namespace
}  // namespace kelvo::store::assets
