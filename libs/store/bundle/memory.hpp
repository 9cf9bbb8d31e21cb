// The pieces of private read copies: in-memory connections, SQLite's side
// files, file stamps, and copying a database into memory through the online
// backup, including a database whose write-ahead log has no index yet.
//
// Nothing here keeps a lock on a bundle's files after it returns or changes
// anything on disk except its own temporary folder, which is always
// removed. One thread at a time per connection.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvo::store::bundle::memory {

// One state of a file: equal only when the size and both parts of the
// modification time are equal.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t seconds = 0;
  std::int64_t nanoseconds = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// ":memory:" with foreign keys on and temporary storage in memory.
[[nodiscard]] Result<sqlite::Connection> memory_connection();

// The stamp of `file`, not following a link: Io (a missing file included),
// Refusal::DatabaseFilesNotRegular when not
// a regular file.
[[nodiscard]] Result<FileStamp> file_stamp(const std::filesystem::path& file);

// false for a missing file; true for a regular one; file_stamp's other
// errors otherwise.
[[nodiscard]] Result<bool> sidecar_exists(const std::filesystem::path& file);

// Whether -wal, -shm or -journal exists beside the database, checked in that
// order; the first true or the first error ends the check.
[[nodiscard]] Result<bool> has_sidecars(const std::filesystem::path& folder);

// A file URI for SQLite naming `database` (an absolute path) with the query `parameters`
// ("immutable=1"): every byte but the unreserved characters and "/" percent-encoded, so no "?",
// "#" or "%" in a folder name can add parameters or cut the path short. Refusal::DatabasePath for
// a relative path.
[[nodiscard]] Result<std::string> database_uri(const std::filesystem::path& database,
                                               std::string_view parameters);

// Copies `source` (taken over and closed in every case) into `target` within
// one read transaction of the source: SchemaVersion for what readable_version() refuses, Sql for
// any SQLite failure.
[[nodiscard]] Status copy_reader(sqlite::Connection source, sqlite::Connection& target);

// Copies the bundle's database into `target` whatever side files lie beside it, without writing,
// creating or removing any file of the bundle. A log whose index a connection has open is read in
// place through the index opened read-only; anything else (a log without its index or with one
// a killed program left, a database in write-ahead-log mode without either, a rollback journal)
// is read from a private copy of the files present. A
// change to any of them while they are copied, or an index appearing meanwhile, fails with
// Refusal::ChangedDuringRecovery.
[[nodiscard]] Status copy_disk_reader(const std::filesystem::path& folder,
                                      const std::filesystem::path& database,
                                      sqlite::Connection& target);

}  // namespace kelvo::store::bundle::memory
