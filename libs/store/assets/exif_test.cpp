#include "store/assets/exif.hpp"

#include "store/testing/image_files.hpp"

#include <gtest/gtest.h>

namespace kelvo::store::assets {
namespace {

using testing::exif_block;
using testing::ExifEntry;

Bytes with_count(Bytes block, std::uint16_t count) {
  block[8] = static_cast<std::uint8_t>(count);
  block[9] = static_cast<std::uint8_t>(count >> 8);
  return block;
}

Bytes with_directory_at(Bytes block, std::uint32_t offset) {
  for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
  return block;
}

Bytes cut(Bytes block, std::size_t size) {
  block.resize(size);
  return block;
}

TEST(ExifOrientation, ReadsTheTagOfEitherByteOrder) {
  struct Case {
    std::string name;
    Bytes exif;
    std::uint8_t expected;
  };
  const ExifEntry other{.tag = 0x010F, .type = 2, .count = 4, .value = 0};
  const Case cases[] = {
      {"little-endian 6", exif_block({{.value = 6}}), 6},
      {"big-endian 8", exif_block({{.value = 8}}, true), 8},
      {"after another tag", exif_block({other, {.value = 3}}), 3},
      {"behind the JPEG header", testing::jpeg_app1(exif_block({{.value = 5}})), 5},
      {"no orientation tag", exif_block({other}), 1},
      {"empty directory", exif_block({}), 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exif_orientation(c.exif), c.expected) << c.name;
  }
}

TEST(ExifOrientation, TrustsNoOffsetCountOrValue) {
  struct Case {
    std::string name;
    Bytes exif;
  };
  const Bytes seven = exif_block({{.value = 7}});
  const Case cases[] = {
      {"empty", {}},
      {"byte order only", {'I', 'I'}},
      {"unknown byte order", {'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0}},
      {"wrong magic number", {'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0}},
      {"directory past the end", with_directory_at(seven, 4000)},
      {"directory offset near 4 GiB", with_directory_at(seven, 0xFFFFFFF0u)},
      {"count claims 65,535 entries", with_count(exif_block({{.tag = 0x0100}}), 0xFFFF)},
      {"entry cut in its value", cut(seven, 8 + 2 + 9)},
      {"count cut", cut(seven, 9)},
      {"orientation 0", exif_block({{.value = 0}})},
      {"orientation 9", exif_block({{.value = 9}})},
      {"orientation as a LONG", exif_block({{.type = 4, .value = 6}})},
      {"orientation with two values", exif_block({{.count = 2, .value = 6}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exif_orientation(c.exif), 1) << c.name;
  }
}

}  // namespace
}  // namespace kelvo::store::assets
