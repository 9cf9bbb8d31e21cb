/*
 * Walks the upright image pixel by pixel and copies each one's bytes from the place source_of
 * gives in the stored image, so the mapping runs from output back to input and every output pixel
 * is written once.
 */
#include "store/assets/orientation.hpp"

#include <algorithm>
#include <cassert>

namespace kelvo::store::assets {
namespace {

struct Point {
  std::size_t x = 0;
  std::size_t y = 0;
};

// The stored pixel that shows at (x, y) of the upright image, for a stored
// image of width w and height h.
Point source_of(std::uint8_t orientation, Point at, std::size_t w, std::size_t h) {
  switch (orientation) {
    case 2:
      return {w - 1 - at.x, at.y};
    case 3:
      return {w - 1 - at.x, h - 1 - at.y};
    case 4:
      return {at.x, h - 1 - at.y};
    case 5:
      return {at.y, at.x};
    case 6:
      // A stored 3 x 2 image comes out 2 x 3, and its (0, 0) reads stored (0, 1): the bottom left
      // corner moves to the top left.
      return {at.y, h - 1 - at.x};
    case 7:
      return {w - 1 - at.y, h - 1 - at.x};
    case 8:
      return {w - 1 - at.y, at.x};
    default:
      return at;
  }
}

}  // namespace

Image apply_orientation(Image image, std::uint8_t orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const std::size_t w = image.width;
  const std::size_t h = image.height;
  // For 5 to 8, x stays below h and y below w in the output, so the unsigned subtractions in
  // source_of cannot wrap.
  const bool swaps = orientation >= 5;
  Image out{swaps ? image.height : image.width, swaps ? image.width : image.height, image.format,
            Bytes(image.pixels.size())};
  const std::size_t pixel = bytes_per_pixel(image.format);
  assert(image.pixels.size() == w * h * pixel);
  for (std::size_t y = 0; y < out.height; ++y) {
    for (std::size_t x = 0; x < out.width; ++x) {
      const Point from = source_of(orientation, {x, y}, w, h);
      const auto source =
          image.pixels.begin() + static_cast<std::ptrdiff_t>((from.y * w + from.x) * pixel);
      std::copy_n(source, pixel,
                  out.pixels.begin() + static_cast<std::ptrdiff_t>((y * out.width + x) * pixel));
    }
  }
  return out;
}

}  // namespace kelvo::store::assets
