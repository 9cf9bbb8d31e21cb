// GIF: the logical screen from bytes 6 to 9; decoding reads records up to
// the first image only, so later frames are never decoded. GIF carries no
// orientation.
#include "store/assets/codecs_internal.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kelvo::store::assets::detail {
namespace {

constexpr std::size_t rgba_bytes = 4;

std::optional<ImageSize> gif_size(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 10) return std::nullopt;
  return nonzero(bytes[6] | (bytes[7] << 8), bytes[8] | (bytes[9] << 8));
}

struct GifSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int gif_read(GifFileType* gif, GifByteType* out, int wanted) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  const std::size_t count =
      std::min(static_cast<std::size_t>(wanted), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
  return static_cast<int>(count);
}

struct CloseGif {
  void operator()(GifFileType* gif) const noexcept {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

// The rows of an interlaced frame in the order they are stored.
std::vector<int> gif_row_order(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int starts[] = {0, 4, 2, 1};
  constexpr int steps[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
  }
  return rows;
}

}  // namespace

std::optional<ImageInfo> gif_info(std::span<const std::uint8_t> bytes, Exif) {
  const auto size = gif_size(bytes);
  if (!size) return std::nullopt;
  return ImageInfo{*size, rgba8, 1};
}

DecodeResult gif_decode(std::span<const std::uint8_t> bytes, DecodeLimits limits) {
  const auto screen = gif_size(bytes);
  if (!screen) return {};
  if (!within(*screen, rgba8, limits)) return {.failure = DecodeFailure::Limits};
  GifSource source{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, gif_read, &error));
  if (!gif) return {};
  int transparent = NO_TRANSPARENT_COLOR;
  while (true) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return {};
    if (record == TERMINATE_RECORD_TYPE) return {};
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return {};
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
          transparent = control.TransparentColor;
        }
      }
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return {};
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return {};
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr || frame.Width <= 0 || frame.Height <= 0) return {};
    Image out{screen->width, screen->height, rgba8,
              Bytes(static_cast<std::size_t>(screen->width) * screen->height * rgba_bytes, 0)};
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
    for (const int y : gif_row_order(frame.Height, frame.Interlace)) {
      if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR) return {};
      const long row = frame.Top + y;
      if (row < 0 || row >= static_cast<long>(screen->height)) continue;
      for (int x = 0; x < frame.Width; ++x) {
        const long column = frame.Left + x;
        if (column < 0 || column >= static_cast<long>(screen->width)) continue;
        const int index = line[static_cast<std::size_t>(x)];
        if (index == transparent || index >= colours->ColorCount) continue;
        const GifColorType colour = colours->Colors[index];
        std::uint8_t* pixel = out.pixels.data() + (static_cast<std::size_t>(row) * screen->width +
                                                   static_cast<std::size_t>(column)) *
                                                      rgba_bytes;
        pixel[0] = colour.Red;
        pixel[1] = colour.Green;
        pixel[2] = colour.Blue;
        pixel[3] = 0xFF;
      }
    }
    return {.image = std::move(out)};
  }
}

}  // namespace kelvo::store::assets::detail
