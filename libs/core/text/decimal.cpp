#include "core/text/decimal.hpp"

#include <fmt/format.h>

#include <array>
#include <charconv>

namespace kelvo::text {

std::string shortest_decimal(double value) {
  // Wide enough for the fixed form of any finite double (309 digits).
  std::array<char, 400> buffer;
  const auto [end, ec] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (ec != std::errc()) return fmt::format("{}", value);
  return std::string(buffer.data(), end);
}

}  // namespace kelvo::text
