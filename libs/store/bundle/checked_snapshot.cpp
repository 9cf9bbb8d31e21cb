/*
 * Serves the whole project either from the read held since the open or from a fresh one that
 * passed the bounds check.
 */
#include "store/bundle/checked_snapshot.hpp"

#include "core/commands/validation/range_check.hpp"

namespace kelvo::store::bundle {

Result<ProjectSnapshot> checked_snapshot(Bundle& bundle) {
  if (auto read = bundle.take_read_at_open()) return std::move(*read);
  auto snapshot = bundle.project_snapshot();
  if (!snapshot) return snapshot;
  // A failed read has returned by now, so there is a value to check.
  if (auto bounded = wire::check_snapshot_bounds(*snapshot); !bounded)
    return std::unexpected(Error{bounded.error()});
  return snapshot;
}

}  // namespace kelvo::store::bundle
