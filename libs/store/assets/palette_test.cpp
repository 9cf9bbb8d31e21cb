/*
 * Checks palettes end to end on small images built in memory, with results compared as colour
 * texts. The single-image tests cover formats, transparency, ties, the limit of six and the
 * sampling grid. The combined tests supply a reader of their own that records or counts its calls,
 * so they can check which images were read and in what order, as well as the colours.
 */
#include "store/assets/palette.hpp"

#include "store/testing/images.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kelvo::store::assets {
namespace {

using testing::Rgba;
using Palette = std::vector<std::string>;

// Folds a refusal into a one-entry palette holding its message, so successes and failures fit the
// same table of expected values.
Palette palette_of(const Bytes& bytes) {
  const auto palette = extract_image_palette(bytes);
  return palette ? *palette : Palette{"error: " + to_string(palette.error())};
}

TEST(ImagePalette, RanksSampledColoursOfEachFormat) {
  const Rgba red{255, 0, 0};
  const Rgba blue{0, 0, 255};
  const Rgba nearly_clear{9, 9, 9, 127};
  const Rgba half_clear{0, 255, 0, 128};
  struct Case {
    std::string name;
    Bytes image;
    Palette expected;
  };
  // In the tie case blue stands first in the image, but it would also lead if red did: its key has
  // red 0. In the averaging case 16 and 17 share a bucket, and 33 over 2 rounds up to 17, hex 11.
  // Alpha only decides whether a pixel counts; the half-clear green comes out unblended.
  const Case cases[] = {
      {"one pixel", testing::solid_png(1, 1, {1, 2, 3}), {"#010203"}},
      {"both pixels of 2 x 1, ties by key",
       testing::png(2, 1, {blue, red}),
       {"#0000FF", "#FF0000"}},
      {"larger area first", testing::png(3, 1, {red, blue, red}), {"#FF0000", "#0000FF"}},
      {"16 and 17 average to 17", testing::png(2, 1, {{16, 10, 0}, {17, 10, 0}}), {"#110A00"}},
      {"alpha below 128 is skipped", testing::png(2, 1, {nearly_clear, half_clear}), {"#00FF00"}},
      {"all transparent", testing::solid_png(4, 4, {0, 0, 0, 0}), {}},
      {"jpeg", testing::jpeg(8, 8, {200, 200, 200}), {"#C8C8C8"}},
      {"gif, transparent half skipped", testing::gif(4, 2, {40, 50, 60}, true), {"#28323C"}},
      {"webp", testing::webp(3, 3, {7, 8, 9}), {"#070809"}},
      {"pdf",
       Bytes{'%', 'P', 'D', 'F', '-'},
       {"error: Invalid command: Choose a readable PNG, JPG, GIF, or WebP image."}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(palette_of(c.image), c.expected) << c.name;
  }
}

TEST(ImagePalette, KeepsSixOfManyColours) {
  std::vector<Rgba> pixels;
  // Steps of 16 put each pixel in a bucket of its own, so all ten tie at one sample and the six
  // lowest keys remain.
  for (std::uint8_t i = 0; i < 10; ++i) pixels.push_back({static_cast<std::uint8_t>(i * 16), 0, 0});
  EXPECT_EQ(palette_of(testing::png(10, 1, pixels)),
            (Palette{"#000000", "#100000", "#200000", "#300000", "#400000", "#500000"}));
}

TEST(ImagePalette, SamplesCellCentresOfLargeImages) {
  // Columns 0, 2, 3, 5, ... of 100 are sampled (floor((2i + 1) * 100 / 128)):
  // a red column 1 is never seen, a red column 2 always is.
  const auto striped = [](std::uint32_t red_column) {
    std::vector<Rgba> pixels(100 * 100, Rgba{0, 0, 255});
    for (std::uint32_t y = 0; y < 100; ++y) pixels[y * 100 + red_column] = {255, 0, 0};
    return testing::png(100, 100, pixels);
  };
  EXPECT_EQ(palette_of(striped(1)), Palette{"#0000FF"});
  // Red column 2 is hit by one of the 64 sampled columns, giving 64 red samples against 4,032 blue
  // ones, hence second place.
  EXPECT_EQ(palette_of(striped(2)), (Palette{"#0000FF", "#FF0000"}));
}

TEST(CombinedPalette, WeighsEveryImageEquallyWhateverItsOrder) {
  const std::map<std::string, Bytes> images = {
      {"photo", testing::solid_png(300, 300, {0, 0, 255})},
      {"icon", testing::png(2, 1, {{255, 0, 0}, {255, 0, 0}})},
      {"clear", testing::solid_png(2, 2, {0, 0, 0, 0})},
      {"doc", Bytes{'%', 'P', 'D', 'F', '-'}},
  };
  std::vector<std::string> reads;
  // Records the id before looking it up, so failed reads are listed too.
  const ReadImage read = [&](const std::string& id) -> Result<Bytes> {
    reads.push_back(id);
    const auto found = images.find(id);
    if (found == images.end()) return std::unexpected(Error::Missing{"Asset", id});
    return found->second;
  };
  const auto palette = [&](std::vector<std::string> ids) {
    const auto combined = combine_image_palettes(ids, read);
    return combined ? *combined : CombinedPalette{{"error: " + to_string(combined.error())}, 0};
  };
  // equal weights tie, and the smaller key (blue, red 0) ranks first
  EXPECT_EQ(palette({"photo", "icon"}), (CombinedPalette{{"#0000FF", "#FF0000"}, 2}));
  // The repeated icon neither doubles red's weight nor raises the image count. Sampled without
  // equal weights, the photo would have 4,096 samples to the icon's 2.
  EXPECT_EQ(palette({"icon", "photo", "icon"}), (CombinedPalette{{"#0000FF", "#FF0000"}, 2}));
  // Earlier calls went through the same reader, so the list must be emptied before the order is
  // checked.
  reads.clear();
  // The transparent image counts as a source though it contributes no colour.
  EXPECT_EQ(palette({"icon", "clear", "icon"}), (CombinedPalette{{"#FF0000"}, 2}));
  EXPECT_EQ(reads, (std::vector<std::string>{"clear", "icon"}));
  EXPECT_EQ(palette({"clear"}), (CombinedPalette{{}, 1}));
  EXPECT_EQ(palette({}).colors,
            Palette{"error: Invalid command: Select at least one reference image."});
  EXPECT_EQ(palette({"icon", "doc"}).colors,
            Palette{"error: Invalid command: Choose a readable PNG, JPG, GIF, or WebP image."});
  // Ids are read in sorted order, so aa fails first and is the one reported, although zz was
  // passed first.
  EXPECT_EQ(palette({"zz", "aa"}).colors, Palette{"error: Asset aa could not be found."});
}

TEST(CombinedPalette, TakesAtMostTheCapOfDistinctImagesAndReadsNoneBeyond) {
  std::size_t reads = 0;
  const ReadImage read = [&](const std::string&) -> Result<Bytes> {
    ++reads;
    return testing::solid_png(1, 1, {9, 9, 9});
  };
  std::vector<std::string> ids;
  // The index makes every id distinct, which fills the cap exactly.
  for (std::size_t i = 0; i < max_palette_images; ++i) ids.push_back("a" + std::to_string(i));
  ids.push_back(ids.front());  // a repeat does not count
  auto combined = combine_image_palettes(ids, read);
  ASSERT_TRUE(combined);
  EXPECT_EQ(combined->source_image_count, max_palette_images);
  ids.push_back("one more");
  // Clears the reads of the accepted call, so the final zero shows that the refusal comes before
  // the first read.
  reads = 0;
  combined = combine_image_palettes(ids, read);
  ASSERT_FALSE(combined);
  EXPECT_EQ(to_string(combined.error()), "Invalid command: Too many source images.");
  EXPECT_EQ(reads, 0u);
}

}  // namespace
}  // namespace kelvo::store::assets
