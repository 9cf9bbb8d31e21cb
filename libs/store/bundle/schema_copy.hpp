// New in-memory project databases, copied from one schema built by the
// migration scripts once per process. Replaying the scripts for every new
// database re-parses the whole schema at each ALTER TABLE; copying the
// built pages through the online backup does not, and ends with the same
// tables, indexes and user_version.
//
// Safe from any thread: the shared schema is read by one copy at a time.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <string_view>

namespace kelvo::store::bundle {

// Fills `connection`, a new, empty in-memory database, with the whole schema
// and the one `projects` row with `project_id` and `title`, as initialize()
// does. A failure to build the shared schema is returned and tried again on
// the next call; on any failure `connection` is to be dropped.
[[nodiscard]] Status initialize_in_memory(sqlite::Connection& connection,
                                          std::string_view project_id, std::string_view title);

}  // namespace kelvo::store::bundle
