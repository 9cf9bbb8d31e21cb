// Palettes: the dominant colours of one image, or of several images taken
// together, as up to six "#RRGGBB" texts, most prominent first.
//
// An image is sampled on a grid of at most 64 x 64 cell centres; opaque
// samples (alpha 128 or more) fall into buckets keyed by the high four bits
// of red, green and blue. Combining images gives each the same total weight
// in exact integer arithmetic, so a small icon is not drowned by a large
// photograph and the result does not depend on the order of the images.
// Pure functions of their input; safe from any thread.
#pragma once

#include "store/bytes.hpp"
#include "store/error.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::assets {

struct ColourKey {
  std::uint8_t red = 0;  // each the high four bits of the channel
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend auto operator<=>(const ColourKey&, const ColourKey&) = default;
};

struct ColourBucket {
  std::uint64_t count = 0;  // samples, or weight once combined
  std::uint64_t red = 0;    // channel sums of the full 8-bit values
  std::uint64_t green = 0;
  std::uint64_t blue = 0;
  friend bool operator==(const ColourBucket&, const ColourBucket&) = default;
};

using ColourBuckets = std::map<ColourKey, ColourBucket>;

struct CombinedPalette {
  std::vector<std::string> colors = {};
  std::uint32_t source_image_count = 0;  // distinct ids, transparent images included
  friend bool operator==(const CombinedPalette&, const CombinedPalette&) = default;
};

// Decodes the image (the first frame of a GIF; no orientation applied) and buckets its samples.
// Refusal::PaletteImageUnreadable for anything that does not decode.
[[nodiscard]] Result<ColourBuckets> image_colors(std::span<const std::uint8_t> bytes);

// The six largest buckets (ties by key ascending) as the rounded mean colour
// of each, half rounding up.
[[nodiscard]] std::vector<std::string> rank_colors(const ColourBuckets& buckets);

// Adds one image's buckets into `total` with a total weight of 1,000,000,000.
void merge_image_colors(ColourBuckets& total, const ColourBuckets& image);

[[nodiscard]] Result<std::vector<std::string>> extract_image_palette(
    std::span<const std::uint8_t> bytes);

// The most distinct images one combined palette takes: each is read and
// decoded in full, so an unbounded list could hold the caller for as long
// as anyone cared to ask.
inline constexpr std::size_t max_palette_images = 256;

// The palette of several images, read by `read` in ascending id order with duplicates removed; the
// first failure ends it. Refusal::NoReferenceImage for no ids, Refusal::TooManySourceImages for
// more than max_palette_images distinct ones.
using ReadImage = std::function<Result<Bytes>(const std::string& id)>;
[[nodiscard]] Result<CombinedPalette> combine_image_palettes(std::span<const std::string> ids,
                                                             const ReadImage& read);

}  // namespace kelvo::store::assets
