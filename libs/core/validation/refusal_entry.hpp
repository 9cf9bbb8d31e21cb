// One row of a refusal list: the kind's name and its full sentence. Each
// layer (core, store, desktop) declares its list once as X(kind, sentence)
// and builds its table of these rows from it, in the kinds' declaration
// order, so a kind's row is found by its value. Constant data only.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace kelvo::refusals {

struct Entry {
  std::string_view name;      // the enumerator's own name
  std::string_view sentence;  // the complete sentence a user reads
};

// The row of `kind` in `table`, which lists every kind in declaration order.
template <class Kind, std::size_t N>
[[nodiscard]] constexpr const Entry& entry(const std::array<Entry, N>& table, Kind kind) {
  return table[static_cast<std::size_t>(kind)];
}

}  // namespace kelvo::refusals
