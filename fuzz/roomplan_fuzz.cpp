// Feeds arbitrary bytes to the room-scan reader: the JSON records, the
// transform forms, the surface, arc and point limits. No input may crash,
// hang or trip a sanitizer, and every overhead read has finite figures.
#include "parsers/roomplan/roomplan.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto overhead = kelvo::parsers::roomplan::parse(std::span(data, size), "scene", "Plan");
  if (!overhead) return 0;
  const bool finite =
      std::isfinite(overhead->px_per_foot) && std::isfinite(overhead->grid_width_feet) &&
      std::isfinite(overhead->grid_height_feet) && overhead->grid_width_feet <= 500 &&
      overhead->grid_height_feet <= 500 && !overhead->nodes.empty();
  if (!finite) {
    std::fprintf(stderr, "an overhead outside the plan limits was read\n");
    std::abort();
  }
  return 0;
}
