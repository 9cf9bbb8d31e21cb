#include "store/assets/exif.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace kelvo::store::assets {
namespace {

constexpr std::array<std::uint8_t, 6> exif_prefix = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t orientation_tag = 0x0112;
constexpr std::uint16_t short_type = 3;
constexpr std::size_t entry_bytes = 12;

// Reads integers of the block's byte order; none past its end.
class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> bytes, bool big_endian)
      : bytes_(bytes), big_endian_(big_endian) {}

  [[nodiscard]] std::optional<std::uint32_t> read(std::size_t at, std::size_t width) const {
    if (at > bytes_.size() || width > bytes_.size() - at) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t index = big_endian_ ? at + i : at + width - 1 - i;
      value = (value << 8) | bytes_[index];
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool big_endian_;
};

}  // namespace

std::uint8_t exif_orientation(std::span<const std::uint8_t> exif) {
  constexpr std::uint8_t as_stored = 1;
  if (exif.size() >= exif_prefix.size() &&
      std::equal(exif_prefix.begin(), exif_prefix.end(), exif.begin())) {
    exif = exif.subspan(exif_prefix.size());
  }
  if (exif.size() < 8) return as_stored;
  bool big_endian = false;
  if (exif[0] == 'M' && exif[1] == 'M') {
    big_endian = true;
  } else if (exif[0] != 'I' || exif[1] != 'I') {
    return as_stored;
  }
  const TiffReader tiff(exif, big_endian);
  if (tiff.read(2, 2) != 42u) return as_stored;
  const auto directory = tiff.read(4, 4);
  if (!directory) return as_stored;
  const auto count = tiff.read(*directory, 2);
  if (!count) return as_stored;
  // The count is not trusted: entries past the end of the block end the walk.
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t entry = std::size_t{*directory} + 2 + i * entry_bytes;
    const auto tag = tiff.read(entry, 2);
    const auto type = tiff.read(entry + 2, 2);
    const auto values = tiff.read(entry + 4, 4);
    const auto value = tiff.read(entry + 8, 2);
    if (!tag || !type || !values || !value) return as_stored;
    if (*tag != orientation_tag) continue;
    if (*type != short_type || *values != 1 || *value < 1 || *value > 8) return as_stored;
    return static_cast<std::uint8_t>(*value);
  }
  return as_stored;
}

}  // namespace kelvo::store::assets
