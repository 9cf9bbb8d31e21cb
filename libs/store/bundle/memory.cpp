#include "store/bundle/memory.hpp"

#include "store/bundle/database_files.hpp"
#include "store/bundle/project.hpp"
#include "store/bundle/schema.hpp"
#include "store/sqlite/backup.hpp"
#include "store/sqlite/transaction.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace kelvo::store::bundle::memory {
namespace {

namespace fs = std::filesystem;

Status copy_reader_in_transaction(sqlite::Connection& source, sqlite::Connection& target) {
  auto transaction = sqlite::Transaction::begin(source, sqlite::Transaction::Behaviour::Deferred);
  if (!transaction) return std::unexpected(transaction.error());
  if (auto version = readable_version(source); !version) {
    return std::unexpected(version.error());
  }
  const auto page_size = source.query_integer("PRAGMA page_size");
  if (!page_size) return std::unexpected(page_size.error());
  // PRAGMA arguments cannot be bound; the value is SQLite's own integer.
  if (auto sized = target.execute("PRAGMA page_size = " + std::to_string(*page_size)); !sized) {
    return std::unexpected(sized.error());
  }
  // In one step: within the read transaction a writer of the source is
  // never held up by the copy, however long it takes.
  auto backup = sqlite::Backup::start(target, source);
  if (!backup) return std::unexpected(backup.error());
  if (const auto progress = backup->step(-1); !progress) return std::unexpected(progress.error());
  if (auto finished = backup->finish(); !finished) return std::unexpected(finished.error());
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return {};
}

// false for a missing file, true for a regular one;
// Refusal::DatabaseFilesNotRegular for anything else.
Result<bool> side_file_exists(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return false;
    return std::unexpected(last_io_error());
  }
  if (!S_ISREG(info.st_mode)) return refuse(Refusal::DatabaseFilesNotRegular);
  return true;
}

// A running session's log, read through its index as SQLite reads it. The
// connection is read-only: SQLite opens no file for it that is not there
// (the log and index are in use, and the hold keeps them so) and writes
// neither the database nor the log. Its index is not opened
// read-only-shared, which would hand every later connection of this process
// to the same file a read-only index.
Result<sqlite::Connection> running_session(const fs::path& folder) {
  auto source = sqlite::Connection::open((folder / database_file).string(),
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW);
  if (!source) return std::unexpected(source.error());
  if (auto timed = source->set_busy_timeout(busy_timeout); !timed)
    return std::unexpected(timed.error());
  return source;
}

Result<sqlite::Connection> copy_of_running_session(const fs::path& folder) {
  auto target = memory_connection();
  if (!target) return target;
  auto source = running_session(folder);
  if (!source) return std::unexpected(source.error());
  if (auto copied = copy_reader(std::move(*source), *target); !copied)
    return std::unexpected(copied.error());
  return target;
}

// What every private connection sets, as the bundle's own connections do.
Status set_private_settings(sqlite::Connection& connection) {
  if (auto set = connection.execute_batch("PRAGMA foreign_keys = ON; PRAGMA temp_store = MEMORY;");
      !set)
    return std::unexpected(set.error());
  return {};
}

Result<sqlite::Connection> view_of(const fs::path& folder, sqlite::ViewFiles files, ReaderUse use) {
  auto view = sqlite::open_private_view(folder / database_file, files);
  if (!view) return std::unexpected(view.error());
  if (use == ReaderUse::Check) {
    if (auto set = set_private_settings(*view); !set) return std::unexpected(set.error());
    return view;
  }
  auto target = memory_connection();
  if (!target) return target;
  sqlite::Connection& source = *view;
  if (auto copied = copy_reader_in_transaction(source, *target); !copied)
    return std::unexpected(copied.error());
  if (auto unchanged = still_as_read(source); !unchanged) return std::unexpected(unchanged.error());
  return target;
}

}  // namespace

Result<sqlite::Connection> memory_connection() {
  auto connection =
      sqlite::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!connection) return std::unexpected(connection.error());
  if (auto set = set_private_settings(*connection); !set) return std::unexpected(set.error());
  return connection;
}

Status copy_reader(sqlite::Connection source, sqlite::Connection& target) {
  if (auto timed = source.set_busy_timeout(busy_timeout); !timed) {
    return std::unexpected(timed.error());
  }
  return copy_reader_in_transaction(source, target);
}

Result<sqlite::Connection> private_reader(const fs::path& folder, sqlite::ViewFiles files,
                                          ReaderUse use, sqlite::IndexUse index) {
  if (files == sqlite::ViewFiles::DatabaseAlone) return view_of(folder, files, use);
  const auto has_log = side_file_exists(folder / wal_file);
  if (!has_log) return std::unexpected(has_log.error());
  if (auto journal = side_file_exists(folder / journal_file); !journal)
    return std::unexpected(journal.error());
  if (auto index_file = side_file_exists(folder / shm_file); !index_file)
    return std::unexpected(index_file.error());
  if (!*has_log || index != sqlite::IndexUse::InUse) return view_of(folder, files, use);
  if (use == ReaderUse::Copy) return copy_of_running_session(folder);
  auto source = running_session(folder);
  if (!source) return source;
  if (auto set = set_private_settings(*source); !set) return std::unexpected(set.error());
  return source;
}

Status still_as_read(sqlite::Connection& reader) {
  if (!sqlite::view_unchanged(reader)) return refuse(Refusal::ChangedDuringRecovery);
  return {};
}

}  // namespace kelvo::store::bundle::memory
