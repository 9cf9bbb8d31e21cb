// A connection that reads a database file, and the write-ahead log or
// rollback journal beside it, as SQLite reads them, through a file layer of
// this process's own that never writes to disk: the files are opened
// read-only and read where they lie, and whatever SQLite writes (a journal
// rolled back, a log's index, a migration) stays in memory and goes with the
// connection. Nothing is created, changed or removed beside the database,
// nothing is needed from the temporary folder, and a killed program leaves
// nothing behind.
//
// No lock is taken, so another program's writes meanwhile are not seen as
// SQLite would see them: the caller keeps them out (store/sqlite/shared_hold.hpp),
// and view_unchanged tells whether the files are still as the view found them. Safe from any
// thread; each connection one thread at a time.
#pragma once

#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <filesystem>
#include <string>

namespace kelvo::store::sqlite {

// WithSideFiles reads `project.sqlite-wal` and `-journal` beside the
// database as SQLite would; DatabaseAlone reads the database file as if
// nothing lay beside it.
enum class ViewFiles : std::uint8_t { WithSideFiles, DatabaseAlone };

// A writable connection on the view of `database` (an absolute path), in
// exclusive locking mode (the log's index is this connection's own, in
// memory), keeping the log at close. SQLITE_CANTOPEN with the system's text
// when a file cannot be opened for reading.
[[nodiscard]] Result<Connection> open_private_view(const std::filesystem::path& database,
                                                   ViewFiles files);

// What tells whether a file changed since, or its absence (not following a
// link): which file it is, its size, and the bytes of its header that SQLite
// rewrites at every change of what the file holds (a database's change
// counter, a log's salts at each restart, an index's count of the log's
// frames and their checksum). What view_unchanged compares.
enum class StampedFile : std::uint8_t { Database, Log, Index };
struct FileStamp {
  bool present = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::string header = {};
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
[[nodiscard]] FileStamp file_stamp(const std::filesystem::path& file, StampedFile kind);

// Whether the database, and with its side files the log and its index
// (-shm), still have the stamp they had when the view of `connection` opened
// (a side file still absent or still present). True for a connection that
// is not a view.
[[nodiscard]] bool view_unchanged(Connection& connection);

}  // namespace kelvo::store::sqlite
