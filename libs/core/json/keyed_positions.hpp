// Where each record of a keyed collection stands, by id, for look-ups in
// constant time instead of find_keyed's walk. The first entry under an id
// is the one found, as find_keyed finds it.
//
// The ids are copied side by side into one block and found through an open
// table of places, so a look-up touches two small arrays rather than a node
// and the collection's record. Read-only after construction; safe to share
// between threads.
#pragma once

#include "core/json/codec.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::json {

class KeyedPositions {
 public:
  template <class T>
  explicit KeyedPositions(const Keyed<T>& listed)
      : slots_(std::bit_ceil(2 * listed.size() + 1)), mask_(slots_.size() - 1) {
    std::size_t bytes = 0;
    for (const auto& entry : listed) bytes += entry.first.size();
    ids_.reserve(bytes);
    starts_.reserve(listed.size() + 1);
    for (const auto& entry : listed) {
      starts_.push_back(ids_.size());
      ids_ += entry.first;
    }
    starts_.push_back(ids_.size());
    for (std::size_t place = 0; place < listed.size(); ++place) insert(place);
  }

  // None for an id the collection does not hold.
  [[nodiscard]] std::optional<std::size_t> of(std::string_view id) const {
    const std::size_t hash = std::hash<std::string_view>{}(id);
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      const Slot& at = slots_[slot];
      if (at.place == empty) return std::nullopt;
      if (at.tag == tag_of(hash) && id_at(at.place) == id) return at.place;
    }
  }

 private:
  static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();
  struct Slot {
    std::uint32_t place = empty;
    std::uint32_t tag = 0;  // the hash's high bits, to pass over most others unread
  };

  static std::uint32_t tag_of(std::size_t hash) {
    return static_cast<std::uint32_t>(hash >> (8 * (sizeof hash - sizeof(std::uint32_t))));
  }
  [[nodiscard]] std::string_view id_at(std::size_t place) const {
    return std::string_view(ids_).substr(starts_[place], starts_[place + 1] - starts_[place]);
  }
  // A later entry under an id already placed is never found.
  void insert(std::size_t place) {
    const std::string_view id = id_at(place);
    const std::size_t hash = std::hash<std::string_view>{}(id);
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      Slot& at = slots_[slot];
      if (at.place == empty) {
        at = Slot{.place = static_cast<std::uint32_t>(place), .tag = tag_of(hash)};
        return;
      }
      if (at.tag == tag_of(hash) && id_at(at.place) == id) return;
    }
  }

  std::string ids_;                  // every id, side by side
  std::vector<std::size_t> starts_;  // where each place's id begins, and the end
  std::vector<Slot> slots_;          // at least half empty, so every probe ends
  std::size_t mask_;
};

}  // namespace kelvo::json
