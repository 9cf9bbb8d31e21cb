// The whole production of one project read as one ProjectSnapshot, through
// the row functions of every table, in a fixed order. The read neither
// begins nor ends a transaction and writes nothing: run it inside one (see
// Bundle::project_snapshot) so that it sees one consistent state. One
// thread at a time, like the connection.
#pragma once

#include "core/snapshot/project_snapshot.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <string_view>

namespace kelvo::store::snapshot {

// Every field filled; the budget's shoot-day variables follow the number of
// shoot days read. ProjectCount when no project row has the id; the first
// failing read ends the call. A large budget is decoded on a thread of its
// own while the connection reads the other tables; its failure, the first
// read, is still the one reported.
[[nodiscard]] Result<ProjectSnapshot> read(sqlite::Connection& connection,
                                           std::string_view project_id);

}  // namespace kelvo::store::snapshot
