#include "store/bundle/memory.hpp"

#include "store/bundle/database_files.hpp"
#include "store/bundle/project.hpp"
#include "store/bundle/schema.hpp"
#include "store/files/temp_file.hpp"
#include "store/sqlite/backup.hpp"
#include "store/sqlite/transaction.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace kelvo::store::bundle::memory {
namespace {

namespace fs = std::filesystem;

constexpr int pages_per_step = 256;
// Gives a writer of the source room between steps without stalling the copy.
constexpr std::chrono::milliseconds step_pause{5};

constexpr int read_only_no_links = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW;

Status backup_all(sqlite::Connection& source, sqlite::Connection& target) {
  auto backup = sqlite::Backup::start(target, source);
  if (!backup) return std::unexpected(backup.error());
  while (true) {
    const auto progress = backup->step(pages_per_step);
    if (!progress) return std::unexpected(progress.error());
    if (*progress == sqlite::Backup::Progress::Done) break;
    std::this_thread::sleep_for(step_pause);
  }
  if (auto finished = backup->finish(); !finished) return std::unexpected(finished.error());
  return {};
}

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
  if (auto copied = backup_all(source, target); !copied) return copied;
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return {};
}

FileStamp stamp_of(const struct stat& info) {
  return FileStamp{static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec,
                   info.st_mtim.tv_nsec};
}

Status copy_plain_file(const fs::path& from, const fs::path& to) {
  std::error_code code;
  fs::copy_file(from, to, code);
  if (code) return std::unexpected(io_error(code));
  return {};
}

Status open_and_copy(const fs::path& database, sqlite::Connection& target) {
  auto source = sqlite::Connection::open(database.string(), read_only_no_links);
  if (!source) return std::unexpected(source.error());
  return copy_reader(std::move(*source), target);
}

}  // namespace

Result<sqlite::Connection> memory_connection() {
  auto connection =
      sqlite::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!connection) return std::unexpected(connection.error());
  if (auto set = connection->execute_batch("PRAGMA foreign_keys = ON; PRAGMA temp_store = MEMORY;");
      !set) {
    return std::unexpected(set.error());
  }
  return connection;
}

Result<FileStamp> file_stamp(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return std::unexpected(last_io_error());
  if (!S_ISREG(info.st_mode)) return refuse(Refusal::DatabaseFilesNotRegular);
  return stamp_of(info);
}

Result<bool> sidecar_exists(const fs::path& file) {
  const auto stamp = file_stamp(file);
  if (stamp) return true;
  const auto* io = std::get_if<IoError>(&stamp.error().value);
  if (io != nullptr && io->code == std::errc::no_such_file_or_directory) return false;
  return std::unexpected(stamp.error());
}

Result<bool> has_sidecars(const fs::path& folder) {
  for (const std::string_view name : {wal_file, shm_file, journal_file}) {
    const auto exists = sidecar_exists(folder / name);
    if (!exists || *exists) return exists;
  }
  return false;
}

Status copy_reader(sqlite::Connection source, sqlite::Connection& target) {
  if (auto timed = source.set_busy_timeout(busy_timeout); !timed) {
    return std::unexpected(timed.error());
  }
  return copy_reader_in_transaction(source, target);
}

Status copy_disk_reader(const fs::path& folder, const fs::path& database,
                        sqlite::Connection& target) {
  const fs::path wal = folder / wal_file;
  const fs::path shm = folder / shm_file;
  const auto has_log = sidecar_exists(wal);
  if (!has_log) return std::unexpected(has_log.error());
  bool has_index = false;
  if (*has_log) {
    const auto index = sidecar_exists(shm);
    if (!index) return std::unexpected(index.error());
    has_index = *index;
  }
  if (!*has_log || has_index) return open_and_copy(database, target);

  // A log without its index: SQLite would have to write an index beside the
  // bundle's files to read the log, so read a private copy of both instead.
  const auto database_stamp = file_stamp(database);
  if (!database_stamp) return std::unexpected(database_stamp.error());
  const auto log_stamp = file_stamp(wal);
  if (!log_stamp) return std::unexpected(log_stamp.error());

  auto scratch = files::TempFolder::create_in_system_temp();
  if (!scratch) return std::unexpected(scratch.error());
  const fs::path copy = scratch->path() / database_file;
  if (auto copied = copy_plain_file(database, copy); !copied) return copied;
  if (auto copied = copy_plain_file(wal, scratch->path() / wal_file); !copied) return copied;

  const auto database_after = file_stamp(database);
  if (!database_after) return std::unexpected(database_after.error());
  const auto log_after = file_stamp(wal);
  if (!log_after) return std::unexpected(log_after.error());
  if (*database_after != *database_stamp || *log_after != *log_stamp) {
    return refuse(Refusal::ChangedDuringRecovery);
  }
  const auto index_now = sidecar_exists(shm);
  if (!index_now) return std::unexpected(index_now.error());
  if (*index_now) return refuse(Refusal::ChangedDuringRecovery);

  return open_and_copy(copy, target);
}

}  // namespace kelvo::store::bundle::memory
