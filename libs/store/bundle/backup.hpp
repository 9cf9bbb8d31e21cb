// Writes a copy of an open database to a file through SQLite's online
// backup, the only way the store copies a database.
//
// The copy is a complete rollback-journal database (no -wal or -shm side
// file) of the state the source connection sees: the routine neither begins
// nor ends a transaction on it. It exists under its final name only when it
// is complete and flushed to stable storage; an existing file of that name is
// never replaced. It is never more open than the source's database file
// (files::no_more_open_than). Runs on the caller's thread and connection.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <filesystem>

namespace kelvo::store::bundle {

enum class IntegrityCheck : bool { Skip = false, Run = true };

// Fails with SnapshotName for a target without a parent folder, Io when a
// temporary file cannot be made, the data cannot be flushed or the target
// exists, Sql for any SQLite failure (a busy or locked backup step included),
// and InvalidBackup with the quick check's answer when `check` runs it and
// it is not "ok". On failure nothing new exists under the target name and no
// temporary file is left.
[[nodiscard]] Status backup(sqlite::Connection& source, const std::filesystem::path& target,
                            IntegrityCheck check);

}  // namespace kelvo::store::bundle
