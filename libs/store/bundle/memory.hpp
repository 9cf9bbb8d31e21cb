// The pieces of private reads of a bundle: in-memory connections, SQLite's
// side files, and connections from which the bundle's database reads as
// SQLite would read it, whatever lies beside it.
//
// Nothing here keeps a lock on a bundle's files after it returns, changes
// anything on disk or needs the temporary folder. One thread at a time per
// connection.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"
#include "store/sqlite/private_view.hpp"

#include <cstdint>
#include <filesystem>

namespace kelvo::store::bundle::memory {

// ":memory:" with foreign keys on and temporary storage in memory.
[[nodiscard]] Result<sqlite::Connection> memory_connection();

// Copies `source` (taken over and closed in every case) into `target` within
// one read transaction of the source: SchemaVersion for what readable_version() refuses, Sql for
// any SQLite failure.
[[nodiscard]] Status copy_reader(sqlite::Connection source, sqlite::Connection& target);

// How long a private reader is kept. Check: for one read now; the reader may
// read the bundle's files where they lie, and the caller asks still_as_read
// once done. Copy: for as long as the caller likes; the files are read once,
// into memory.
enum class ReaderUse : std::uint8_t { Check, Copy };

// A writable connection of this process's own (what it writes stays in
// memory) from which the bundle's database reads as SQLite would read it
// with `files` beside it, without writing, creating or removing any file of
// the bundle. A log whose index a connection has open (a session running
// now) is copied into memory through that index by a read-only connection
// that takes SQLite's locks and never writes the files; anything else (the
// database alone, a log without its index or with one a killed program
// left, a rollback journal) is read through a private view
// (store/sqlite/private_view.hpp), copied into memory for ReaderUse::Copy,
// when Refusal::ChangedDuringRecovery tells of a file changed meanwhile.
// Refusal::DatabaseFilesNotRegular for a side file that is not a regular
// file.
[[nodiscard]] Result<sqlite::Connection> private_reader(const std::filesystem::path& folder,
                                                        sqlite::ViewFiles files, ReaderUse use);

// Refusal::ChangedDuringRecovery when a file the private reader `reader`
// reads in place changed since it opened.
[[nodiscard]] Status still_as_read(sqlite::Connection& reader);

}  // namespace kelvo::store::bundle::memory
