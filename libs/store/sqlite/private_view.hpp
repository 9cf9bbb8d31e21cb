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
// SQLite would see them: view_unchanged tells whether the files are still as
// the view found them. Safe from any thread; each connection one thread at a
// time.
#pragma once

#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <filesystem>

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

// A file's size and modification time, or its absence (not following a
// link): what view_unchanged compares.
struct FileStamp {
  bool present = false;
  std::int64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
[[nodiscard]] FileStamp file_stamp(const std::filesystem::path& file);

// Whether every file the view of `connection` reads, and the -shm index
// beside them, has the size and modification time it had when the view
// opened (a side file still absent or still present). True for a connection
// that is not a view.
[[nodiscard]] bool view_unchanged(Connection& connection);

}  // namespace kelvo::store::sqlite
