// The pieces of private reads of a bundle: in-memory connections, SQLite's
// side files, and connections from which the bundle's database reads as
// SQLite would read it, whatever lies beside it.
//
// Nothing here keeps a lock on a bundle's files after it returns, changes
// anything on disk or needs the temporary folder. One thread at a time per
// connection.
#pragma once

#include "store/bundle/database_files.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"
#include "store/sqlite/private_view.hpp"
#include "store/sqlite/shared_hold.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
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

// How long a private read waits for other programs' work on the files to
// settle: a writer's commit, a connection setting up the log's index, or
// another program's private read of them.
inline constexpr std::chrono::milliseconds settle_timeout{10'000};

// A writable connection of this process's own (what it writes stays in
// memory) from which the bundle's database reads as SQLite would read it
// with `files` beside it, without writing, creating or removing any file of
// the bundle, while the caller holds a sqlite::SharedHold of the database
// that found `index`. A log whose index a session has open
// (IndexUse::InUse) is read through that index by a read-only connection
// that takes SQLite's locks and never writes the files: for
// ReaderUse::Check that connection itself (read-only: what must be written
// in memory the caller reads from a copy instead), for ReaderUse::Copy a
// copy in memory. Anything else (the database alone, a log without its
// index or with one a killed program left, a rollback journal) is read
// through a private view (store/sqlite/private_view.hpp), copied into
// memory for ReaderUse::Copy, when Refusal::ChangedDuringRecovery tells of
// a file changed meanwhile. Refusal::DatabaseFilesNotRegular for a side
// file that is not a regular file.
[[nodiscard]] Result<sqlite::Connection> private_reader(const std::filesystem::path& folder,
                                                        sqlite::ViewFiles files, ReaderUse use,
                                                        sqlite::IndexUse index);

// `read` (given what the hold found of the index) under a sqlite::SharedHold
// of the database of `folder` (canonical), taken anew and read again while it
// gives Refusal::ChangedDuringRecovery, until settle_timeout has passed;
// Refusal::ProjectBusy when no hold could be taken in that time.
template <class Read>
[[nodiscard]] auto read_settled(const std::filesystem::path& folder, const Read& read)
    -> decltype(read(sqlite::IndexUse::Unused)) {
  const auto deadline = std::chrono::steady_clock::now() + settle_timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    auto hold = sqlite::SharedHold::take(folder / database_file,
                                         std::max(left, std::chrono::milliseconds(0)));
    if (!hold) {
      if ((hold.error().code & 0xFF) == SQLITE_BUSY) return refuse(Refusal::ProjectBusy);
      return std::unexpected(Error{hold.error()});
    }
    auto outcome = read(hold->index());
    if (outcome || outcome.error() != Error{Refusal::ChangedDuringRecovery} ||
        std::chrono::steady_clock::now() >= deadline)
      return outcome;
  }
}

// Refusal::ChangedDuringRecovery when a file the private reader `reader`
// reads in place changed since it opened.
[[nodiscard]] Status still_as_read(sqlite::Connection& reader);

}  // namespace kelvo::store::bundle::memory
