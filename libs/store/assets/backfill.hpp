// Fills in the byte size of asset rows stored before sizes were recorded.
// Runs on the given connection; no threads, no locks of its own.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <filesystem>

namespace kelvo::store::assets {

// For every asset row (of any project) whose byte_size is NULL, records the
// size of "<bundle folder>/assets/<sha256>" when that entry is a regular
// file, in one transaction; rows with an invalid digest or a missing or
// non-regular file keep NULL. Only SQLite failures end the work, rolling all
// of its updates back. Reads no file's contents.
[[nodiscard]] Status backfill_sizes(sqlite::Connection& connection,
                                    const std::filesystem::path& bundle_folder);

}  // namespace kelvo::store::assets
