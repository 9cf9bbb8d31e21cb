// The per-format halves of codecs.hpp and the checks they share.
#pragma once

#include "store/assets/codecs.hpp"

#include <optional>
#include <span>
#include <utility>

namespace kelvo::store::assets::detail {

// A size with both edges above zero and within 32 bits, or none.
[[nodiscard]] std::optional<ImageSize> nonzero(std::uint64_t width, std::uint64_t height);

// Whether a decode of `size` into `format` stays within `limits`.
[[nodiscard]] bool within(ImageSize size, PixelFormat format, DecodeLimits limits);

// Whether a header read also looks for the EXIF orientation.
enum class Exif : std::uint8_t { Skip, Read };

// What a format reader is asked to do and what it found. The readers over
// C libraries that jump on errors fill one of these held by their caller,
// so that nothing with a destructor is skipped by the jump.
struct ReadJob {
  std::span<const std::uint8_t> bytes;
  Exif exif = Exif::Skip;
  bool decode = false;  // false: the header only
  PixelTarget target = PixelTarget::Own;
  DecodeLimits limits = {};
  std::optional<ImageInfo> info = {};
  DecodeResult result = {};
};

// The header through `run`, which fills `job.read` and answers false on
// any failure.
template <class Job>
[[nodiscard]] std::optional<ImageInfo> read_header(bool (*run)(Job&),
                                                   std::span<const std::uint8_t> bytes, Exif exif) {
  Job job{.read = {.bytes = bytes, .exif = exif}};
  if (!run(job)) return std::nullopt;
  return job.read.info;
}

// The whole image through `run`, as read_header.
template <class Job>
[[nodiscard]] DecodeResult read_pixels(bool (*run)(Job&), std::span<const std::uint8_t> bytes,
                                       PixelTarget target, DecodeLimits limits) {
  Job job{.read = {.bytes = bytes, .decode = true, .target = target, .limits = limits}};
  if (!run(job) || !job.read.info) return {};
  return std::move(job.read.result);
}

[[nodiscard]] std::optional<ImageInfo> png_info(std::span<const std::uint8_t> bytes, Exif exif);
[[nodiscard]] DecodeResult png_decode(std::span<const std::uint8_t> bytes, PixelTarget target,
                                      DecodeLimits limits);

[[nodiscard]] std::optional<ImageInfo> jpeg_info(std::span<const std::uint8_t> bytes, Exif exif);
[[nodiscard]] DecodeResult jpeg_decode(std::span<const std::uint8_t> bytes, PixelTarget target,
                                       DecodeLimits limits);

[[nodiscard]] std::optional<ImageInfo> gif_info(std::span<const std::uint8_t> bytes, Exif exif);
[[nodiscard]] DecodeResult gif_decode(std::span<const std::uint8_t> bytes, DecodeLimits limits);

[[nodiscard]] std::optional<ImageInfo> webp_info(std::span<const std::uint8_t> bytes, Exif exif);
[[nodiscard]] DecodeResult webp_decode(std::span<const std::uint8_t> bytes, PixelTarget target,
                                       DecodeLimits limits);

}  // namespace kelvo::store::assets::detail
