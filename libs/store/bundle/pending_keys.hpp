// The elements' pending match keys (bundle::add_element_keys) computed off
// the write path, before a look-up that needs them: all of them after a
// writable open of a project stored before the keys, a few after any edit
// that added or renamed elements.
#pragma once

#include "store/bundle/shared_bundle.hpp"

#include <cstdint>

namespace kelvo::store::bundle {

// Elements read, keyed and stored per round.
inline constexpr std::int64_t key_batch = 200;

// Rounds of: a batch of pending elements read under the lock, their keys
// computed with no lock held, then stored in a short write transaction of
// their own (executor::CommandExecutor::store_element_keys), until none is
// pending. An edit sent meanwhile waits for one round's read or store at
// most, and the look-up inside a write finds few keys or none to compute.
// Stops at a read-only bundle, at the first failure or when a round stored
// fewer keys than it read (another writer is renaming those elements): the
// look-up computes what is left, as it always can.
void key_pending_elements(SharedBundle& shared);

}  // namespace kelvo::store::bundle
