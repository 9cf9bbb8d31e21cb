// libFuzzer target for the image decoders and the shared-lookbook PNG. Any
// bytes must be refused or read without a crash, a sanitizer report or a
// hang. A shared PNG must decode again to the size the source's header and
// orientation promise, in the same colour type; the palette of the same
// bytes must not crash either. On a broken promise it prints what broke and
// aborts, so that libFuzzer keeps the input.
#include "store/assets/codecs.hpp"
#include "store/assets/lookbook.hpp"
#include "store/assets/palette.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace kelvo::fuzz {
namespace {

using store::assets::DecodeLimits;
using store::assets::ImageInfo;
using store::assets::PixelTarget;

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

void check_shared(std::span<const std::uint8_t> source, std::span<const std::uint8_t> png) {
  const auto format = store::assets::sniff_image(source);
  const auto info = format ? store::assets::read_image_info(*format, source) : std::nullopt;
  if (!info) broken("a shared image whose header does not read");
  const auto shared = store::assets::read_image_info(store::assets::ImageFormat::Png, png);
  if (!shared) broken("a shared PNG whose header does not read");
  const bool swaps = info->orientation >= 5;
  const store::assets::ImageSize upright{swaps ? info->size.height : info->size.width,
                                         swaps ? info->size.width : info->size.height};
  if (shared->size != upright) broken("the shared size is not the upright source size");
  if (shared->format != info->format) broken("the shared colour type differs from the source's");
  const DecodeLimits limits{.max_pixel_bytes = 1ull << 27};
  if (!store::assets::decode_image(store::assets::ImageFormat::Png, png, PixelTarget::Own, limits)
           .image) {
    broken("a shared PNG that does not decode");
  }
}

}  // namespace
}  // namespace kelvo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto png = kelvo::store::assets::lookbook::public_lookbook_png(bytes);
  if (png) kelvo::fuzz::check_shared(bytes, *png);
  (void)kelvo::store::assets::image_colors(bytes);
  return 0;
}
