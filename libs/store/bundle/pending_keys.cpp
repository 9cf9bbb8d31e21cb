#include "store/bundle/pending_keys.hpp"

#include "core/model/element_key.hpp"
#include "store/rows/script.hpp"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace kelvo::store::bundle {
namespace {

// The next batch of pending elements; none when none is left or the read failed.
std::optional<std::vector<rows::script::PendingKey>> next_batch(SharedBundle& shared) {
  auto guard = shared.lock();
  if (!guard || (*guard)->read_only()) return std::nullopt;
  auto pending = rows::script::pending_keys((*guard)->connection(), key_batch);
  if (!pending || pending->empty()) return std::nullopt;
  return std::move(*pending);
}

}  // namespace

void key_pending_elements(SharedBundle& shared) {
  while (auto batch = next_batch(shared)) {
    for (rows::script::PendingKey& element : *batch) {
      element.key = element_key(element.category, element.name);
    }
    auto guard = shared.lock();
    if (!guard) return;
    auto stored = (*guard)->executor().store_element_keys(*batch);
    if (!stored || *stored != batch->size() ||
        batch->size() < static_cast<std::size_t>(key_batch)) {
      return;
    }
  }
}

}  // namespace kelvo::store::bundle
