// Feeds arbitrary bytes to the budget CSV reader: no input may crash, hang
// or trip a sanitizer, and every accepted line stays in the budget range.
#include "parsers/budget/budget_import.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo::parsers::budget_import;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto read = parse_csv(bytes, std::nullopt);
  if (!read) return 0;
  for (const BudgetImportRow& row : read->rows) {
    if (row.rate_cents < 0 || row.fringe_cents < 0 || row.description.empty() ||
        (row.fringe_basis_points && *row.fringe_basis_points > 10'000)) {
      std::fprintf(stderr, "accepted a line outside the budget rules: %s\n",
                   row.description.c_str());
      std::abort();
    }
  }
  return 0;
}
