// Feeds arbitrary bytes to the budget workbook reader: the zip reader with
// its inflation caps, the XML parts, shared strings, styles and cells. No
// input may crash, hang, exhaust memory or trip a sanitizer.
#include "parsers/budget/budget_import.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo::parsers::budget_import;
  const auto read = parse_xlsx(std::span<const std::uint8_t>(data, size), std::nullopt);
  (void)read;
  return 0;
}
