#include "core/rules/hospital_table.hpp"

#include "core/json/json.hpp"

#include <zlib.h>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace kelvo::embedded {
std::string_view hospital_table_stream();
}  // namespace kelvo::embedded

namespace kelvo {
namespace {

struct EndInflate {
  void operator()(z_stream* stream) const noexcept { inflateEnd(stream); }
};

// The stream's bytes inflated, or none when it is damaged, truncated,
// followed by other bytes or longer than the limit.
[[nodiscard]] std::optional<std::string> inflated(std::string_view stream) {
  if (stream.size() > std::numeric_limits<uInt>::max()) return std::nullopt;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  const std::unique_ptr<z_stream, EndInflate> owned(&z);
  // zlib reads through a non-const pointer but never writes the input.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());

  std::string out;
  std::array<char, 16 * 1024> chunk{};
  while (true) {
    z.next_out = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_out = static_cast<uInt>(chunk.size());
    const int status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) return std::nullopt;
    out.append(chunk.data(), chunk.size() - z.avail_out);
    if (out.size() > hospital_table_inflated_limit) return std::nullopt;
    if (status == Z_STREAM_END)
      return z.avail_in == 0 ? std::optional(std::move(out)) : std::nullopt;
    // No progress with input left means the stream ends early.
    if (z.avail_in == 0 && z.avail_out != 0) return std::nullopt;
  }
}

[[nodiscard]] bool counts_add_up(const HospitalTable& table) {
  if (table.records.size() > std::numeric_limits<std::uint32_t>::max()) return false;
  const std::uint64_t accounted =
      std::uint64_t{table.unmatched_address_count} + table.records.size();
  return accounted == table.cms_er_count;
}

}  // namespace

std::string_view to_string(GeoError error) {
  switch (error) {
    case GeoError::Coordinates:
      return "Latitude and longitude must be valid coordinates in degrees.";
    case GeoError::TableUnreadable:
      break;
  }
  return "The offline CMS hospital table could not be read.";
}

std::expected<HospitalTable, GeoError> decode_hospital_table(std::string_view stream) {
  const std::optional<std::string> text = inflated(stream);
  if (!text) return std::unexpected(GeoError::TableUnreadable);
  auto table = json::from_text<HospitalTable>(*text);
  if (!table) return std::unexpected(GeoError::TableUnreadable);
  if (table->source != hospital_table_source || !counts_add_up(*table)) {
    return std::unexpected(GeoError::TableUnreadable);
  }
  return std::move(*table);
}

const std::expected<HospitalTable, GeoError>& hospitals() {
  static const std::expected<HospitalTable, GeoError> table =
      decode_hospital_table(embedded::hospital_table_stream());
  return table;
}

}  // namespace kelvo
