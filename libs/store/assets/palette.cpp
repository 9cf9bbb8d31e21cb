/*
 * Turns encoded images into ranked colour texts by way of colour buckets. For one image, the bytes
 * are decoded, sampled into buckets and ranked. For several, each image is bucketed separately,
 * rescaled to a common weight and added to a running total, which is ranked once at the end. Both
 * routes share the same sampling and ranking, and a refusal at any step is handed to the caller in
 * place of a palette.
 */
#include "store/assets/palette.hpp"

#include "store/assets/codecs.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace kelvo::store::assets {
namespace {

constexpr std::uint64_t grid_cells = 64;
constexpr std::uint8_t opaque_from = 128;
constexpr std::size_t palette_size = 6;
constexpr std::uint64_t image_weight = 1'000'000'000;
// The decoder's default memory limit for palette extraction.
constexpr std::uint64_t palette_decode_bytes = 512ull * 1024 * 1024;

// Centre of cell `i` of `cells` equal cells across `extent` pixels.
std::uint64_t cell_centre(std::uint64_t i, std::uint64_t extent, std::uint64_t cells) {
  // Since i < cells, the result stays below extent: 300 pixels in 64 cells give 2 for the first
  // and 297 for the last. With as many cells as pixels it is i itself, so small images are sampled
  // in full.
  return (2 * i + 1) * extent / (2 * cells);
}

std::uint64_t rounded_mean(std::uint64_t sum, std::uint64_t count) {
  // Needs a count above zero, which holds because a bucket is created only together with its first
  // sample or weight.
  return (sum + count / 2) / count;
}

}  // namespace

Result<ColourBuckets> image_colors(std::span<const std::uint8_t> bytes) {
  const auto format = sniff_image(bytes);
  if (!format) return refuse(Refusal::PaletteImageUnreadable);
  const auto decoded =
      decode_image(*format, bytes, PixelTarget::Rgba8, {.max_pixel_bytes = palette_decode_bytes});
  if (!decoded.image) return refuse(Refusal::PaletteImageUnreadable);
  const Image& image = *decoded.image;
  ColourBuckets buckets;
  if (image.width == 0 || image.height == 0) return buckets;
  const std::uint64_t columns = std::min<std::uint64_t>(image.width, grid_cells);
  const std::uint64_t rows = std::min<std::uint64_t>(image.height, grid_cells);
  for (std::uint64_t j = 0; j < rows; ++j) {
    const std::uint64_t y = cell_centre(j, image.height, rows);
    for (std::uint64_t i = 0; i < columns; ++i) {
      const std::uint64_t x = cell_centre(i, image.width, columns);
      // The factor 4 relies on the Rgba8 target requested from the decoder above.
      const std::uint8_t* pixel = image.pixels.data() + (y * image.width + x) * 4;
      if (pixel[3] < opaque_from) continue;
      // A new key starts from a zeroed bucket. Channel values 16 and 17 share key 1, while 15
      // falls under key 0.
      ColourBucket& bucket = buckets[ColourKey{static_cast<std::uint8_t>(pixel[0] / 16),
                                               static_cast<std::uint8_t>(pixel[1] / 16),
                                               static_cast<std::uint8_t>(pixel[2] / 16)}];
      bucket.count += 1;
      bucket.red += pixel[0];
      bucket.green += pixel[1];
      bucket.blue += pixel[2];
    }
  }
  return buckets;
}

std::vector<std::string> rank_colors(const ColourBuckets& buckets) {
  std::vector<std::pair<ColourKey, ColourBucket>> ranked(buckets.begin(), buckets.end());
  // The map yields keys in ascending order and the stable sort keeps that order among equal
  // counts, which settles ties.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
  std::vector<std::string> colors;
  for (const auto& [key, bucket] : ranked) {
    if (colors.size() == palette_size) break;
    colors.push_back(fmt::format("#{:02X}{:02X}{:02X}", rounded_mean(bucket.red, bucket.count),
                                 rounded_mean(bucket.green, bucket.count),
                                 rounded_mean(bucket.blue, bucket.count)));
  }
  return colors;
}

void merge_image_colors(ColourBuckets& total, const ColourBuckets& image) {
  std::uint64_t samples = 0;
  for (const auto& [key, bucket] : image) samples += bucket.count;
  // A fully transparent image has no samples to divide by and adds nothing to the total.
  if (samples == 0) return;
  // Cumulative shares telescope, so one image's weights add up to exactly
  // image_weight. At most 4,096 samples of at most 255 per channel keep
  // every product below 2^64.
  std::uint64_t running = 0;
  for (const auto& [key, bucket] : image) {
    // Three buckets of one sample each get 333,333,333, 333,333,333 and 333,333,334; rounding each
    // share separately would lose the last unit.
    const auto share = [&](std::uint64_t upto) { return upto * image_weight / samples; };
    const std::uint64_t weight = share(running + bucket.count) - share(running);
    running += bucket.count;
    const auto scaled = [&](std::uint64_t sum) {
      // Scales the sum along with the count so the mean survives: red sum 33 over 2 samples at
      // full weight becomes 16,500,000,000, which still ranks as 17.
      return (sum * weight + bucket.count / 2) / bucket.count;
    };
    ColourBucket& into = total[key];
    into.count += weight;
    into.red += scaled(bucket.red);
    into.green += scaled(bucket.green);
    into.blue += scaled(bucket.blue);
  }
}

Result<std::vector<std::string>> extract_image_palette(std::span<const std::uint8_t> bytes) {
  const auto buckets = image_colors(bytes);
  if (!buckets) return std::unexpected(buckets.error());
  return rank_colors(*buckets);
}

Result<CombinedPalette> combine_image_palettes(std::span<const std::string> ids,
                                               const ReadImage& read) {
  if (ids.empty()) return refuse(Refusal::NoReferenceImage);
  std::vector<std::string> distinct(ids.begin(), ids.end());
  std::sort(distinct.begin(), distinct.end());
  // unique drops only neighbouring repeats, so it depends on the sort. The cap is then checked on
  // distinct ids, before anything is read.
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  if (distinct.size() > max_palette_images) return refuse(Refusal::TooManySourceImages);
  ColourBuckets total;
  for (const std::string& id : distinct) {
    const auto bytes = read(id);
    if (!bytes) return std::unexpected(bytes.error());
    const auto colours = image_colors(*bytes);
    if (!colours) return std::unexpected(colours.error());
    merge_image_colors(total, *colours);
  }
  return CombinedPalette{rank_colors(total), static_cast<std::uint32_t>(distinct.size())};
}

}  // namespace kelvo::store::assets
