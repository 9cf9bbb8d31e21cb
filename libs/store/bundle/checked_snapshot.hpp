// The check every way of opening a project runs before serving it, to the
// window or to an MCP client: the whole production read once, its numbers
// within what the interface and clients hold exactly. A damaged database (a
// table dropped, a row that no longer reads) is refused here, with its cause,
// instead of failing every later read. One thread at a time, as the bundle.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "store/bundle/bundle.hpp"
#include "store/error.hpp"

namespace kelvo::store::bundle {

// The production as Bundle::project_snapshot reads it (its errors pass
// through unchanged), then the Validation error of wire::check_snapshot_bounds;
// or, the first time, what the open's own check read and found so
// (Bundle::take_read_at_open).
[[nodiscard]] Result<ProjectSnapshot> checked_snapshot(Bundle& bundle);

}  // namespace kelvo::store::bundle
