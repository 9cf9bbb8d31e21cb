// Where each record of a keyed collection stands, by id, for look-ups in
// constant time instead of find_keyed's walk. The first entry under an id
// is the one found, as find_keyed finds it.
//
// Holds views of the collection's ids: the collection must outlive it,
// unchanged. Read-only after construction; safe to share between threads.
#pragma once

#include "core/json/codec.hpp"

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace kelvo::json {

class KeyedPositions {
 public:
  template <class T>
  explicit KeyedPositions(const Keyed<T>& listed) {
    places_.reserve(listed.size());
    for (std::size_t place = 0; place < listed.size(); ++place) {
      places_.try_emplace(listed[place].first, place);
    }
  }

  // None for an id the collection does not hold.
  [[nodiscard]] std::optional<std::size_t> of(std::string_view id) const {
    const auto found = places_.find(id);
    if (found == places_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::unordered_map<std::string_view, std::size_t> places_;
};

}  // namespace kelvo::json
