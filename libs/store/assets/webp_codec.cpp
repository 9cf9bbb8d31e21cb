// WebP: the header gives the canvas; decoding writes into our buffer. The
// EXIF chunk exists only in the extended (VP8X) layout, whose flags say
// whether it is there, so simple files are never demuxed.
#include "store/assets/codecs_internal.hpp"
#include "store/assets/exif.hpp"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <memory>

namespace kelvo::store::assets::detail {
namespace {

constexpr std::size_t first_chunk = 12;     // after "RIFF", its size and "WEBP"
// 12 bytes up to the first chunk, 4 for its tag and 4 for its size make 20.
constexpr std::size_t extended_flags = 20;  // the first byte of the VP8X payload
constexpr std::uint8_t exif_flag = 0x08;

struct DeleteDemux {
  void operator()(WebPDemuxer* demux) const noexcept { WebPDemuxDelete(demux); }
};

bool has_exif(std::span<const std::uint8_t> bytes) {
  // Covers every read below: the tag takes bytes 12 to 15 and the flags byte 20, so 21 bytes are
  // the least that can pass.
  if (bytes.size() <= extended_flags) return false;
  constexpr std::uint8_t extended[] = {'V', 'P', '8', 'X'};
  if (!std::equal(std::begin(extended), std::end(extended), bytes.begin() + first_chunk))
    return false;
  // Other flags may be set as well: 0x18 & 0x08 is nonzero, 0x10 & 0x08 is not.
  return (bytes[extended_flags] & exif_flag) != 0;
}

// None when the container cannot be read.
std::optional<std::uint8_t> orientation_of(std::span<const std::uint8_t> bytes) {
  // 1 is EXIF's value for an upright image, so no EXIF and upright read the same.
  if (!has_exif(bytes)) return 1;
  // WebPData only points at the caller's bytes, which must stay alive as long as the demuxer.
  const WebPData data{bytes.data(), bytes.size()};
  const std::unique_ptr<WebPDemuxer, DeleteDemux> demux(WebPDemux(&data));
  if (!demux) return std::nullopt;
  WebPChunkIterator chunk{};
  // Kept when the flag promises an EXIF chunk that the file does not hold.
  std::uint8_t orientation = 1;
  if (WebPDemuxGetChunk(demux.get(), "EXIF", 1, &chunk) != 0) {
    orientation = exif_orientation({chunk.chunk.bytes, chunk.chunk.size});
  }
  // Released while the demuxer still exists; the unique_ptr deletes it only on return.
  WebPDemuxReleaseChunkIterator(&chunk);
  return orientation;
}

}  // namespace

std::optional<ImageInfo> webp_info(std::span<const std::uint8_t> bytes, Exif exif) {
  WebPBitstreamFeatures features{};
  if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK) return std::nullopt;
  const auto size = nonzero(static_cast<std::uint64_t>(features.width),
                            static_cast<std::uint64_t>(features.height));
  if (!size) return std::nullopt;
  const PixelFormat own{features.has_alpha != 0 ? PixelLayout::Rgba : PixelLayout::Rgb, 8};
  // Exif::Skip therefore reports 1; only a container that orientation_of cannot read empties this
  // and fails the call.
  std::optional<std::uint8_t> orientation = 1;
  if (exif == Exif::Read) orientation = orientation_of(bytes);
  if (!orientation) return std::nullopt;
  return ImageInfo{*size, own, *orientation};
}

DecodeResult webp_decode(std::span<const std::uint8_t> bytes, PixelTarget target,
                         DecodeLimits limits) {
  // The orientation is not needed here: the pixels are returned as stored, without being turned.
  const auto info = webp_info(bytes, Exif::Skip);
  if (!info) return {};
  const PixelFormat format = target == PixelTarget::Rgba8 ? rgba8 : info->format;
  // Tested before the buffer is allocated, since the header alone sets its size: 16383 by 16383
  // pixels in RGBA would take about 1 GiB.
  if (!within(info->size, format, limits)) return {.failure = DecodeFailure::Limits};
  const ImageSize size = info->size;
  const std::size_t stride = std::size_t{size.width} * bytes_per_pixel(format);
  Image out{size.width, size.height, format, Bytes(stride * size.height)};
  // The RGB decoder is reached only for files without alpha, as webp_info reports Rgba for the
  // others. The RGBA one fills in opaque alpha where the file has none.
  const auto decode = format.layout == PixelLayout::Rgba ? WebPDecodeRGBAInto : WebPDecodeRGBInto;
  // Null means the data behind a readable header did not decode; the partly filled buffer is then
  // dropped.
  if (decode(bytes.data(), bytes.size(), out.pixels.data(), out.pixels.size(),
             static_cast<int>(stride)) == nullptr) {
    return {};
  }
  return {.image = std::move(out)};
}

}  // namespace kelvo::store::assets::detail
