#include "store/bundle/memory.hpp"

#include "store/bundle/database_files.hpp"
#include "store/bundle/project.hpp"
#include "store/bundle/schema.hpp"
#include "store/files/temp_file.hpp"
#include "store/sqlite/backup.hpp"
#include "store/sqlite/transaction.hpp"
#include "url/percent.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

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

// The log is read through its index without writing to it: SQLite takes no
// lock that needs a write there, and builds a private index in memory when
// no program has the shared one in use.
Status read_through_index(const fs::path& database, sqlite::Connection& target) {
  const auto uri = database_uri(database, "mode=ro&readonly_shm=1");
  if (!uri) return std::unexpected(uri.error());
  auto source = sqlite::Connection::open(*uri, read_only_no_links | SQLITE_OPEN_URI);
  if (!source) return std::unexpected(source.error());
  return copy_reader(std::move(*source), target);
}

// The byte of a log's index that every SQLite connection using the index
// holds a read lock on for as long as it is open (the "dead man switch" of
// SQLite's Unix file system layer); a killed program's lock goes with it.
constexpr off_t index_in_use_byte = 128;

// Whether some connection, of this program or another, has the index open
// now. An index nobody has open may be one a killed writer left
// half-written, which a read-only reader can only wait on and never repair.
Result<bool> index_in_use(const fs::path& index) {
  const auto exists = sidecar_exists(index);
  if (!exists || !*exists) return exists;
  const int descriptor = ::open(index.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return std::unexpected(last_io_error());
  // An open-file-description probe sees this program's own SQLite locks too.
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = index_in_use_byte;
  probe.l_len = 1;
  const int probed = ::fcntl(descriptor, F_OFD_GETLK, &probe);
  const auto probe_error = last_io_error();
  ::close(descriptor);
  if (probed != 0) return std::unexpected(probe_error);
  return probe.l_type != F_UNLCK;
}

bool index_unusable(const Error& error) {
  const auto* failed = std::get_if<sqlite::Error>(&error.value);
  if (failed == nullptr) return false;
  const int primary = failed->code & 0xFF;
  // An index a killed writer left half-written needs the recovery that only
  // a writer of the index may run: SQLITE_PROTOCOL for a read-only one.
  return primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PROTOCOL;
}

// Each side file that SQLite reads with the database, none when absent.
struct FilesState {
  FileStamp database = {};
  std::optional<FileStamp> log = {};
  std::optional<FileStamp> index = {};
  std::optional<FileStamp> journal = {};
  friend bool operator==(const FilesState&, const FilesState&) = default;
};

Result<std::optional<FileStamp>> optional_stamp(const fs::path& file) {
  const auto exists = sidecar_exists(file);
  if (!exists) return std::unexpected(exists.error());
  if (!*exists) return std::optional<FileStamp>{};
  const auto stamp = file_stamp(file);
  if (!stamp) return std::unexpected(stamp.error());
  return std::optional<FileStamp>{*stamp};
}

Result<FilesState> files_state(const fs::path& folder, const fs::path& database) {
  FilesState state;
  const auto database_stamp = file_stamp(database);
  if (!database_stamp) return std::unexpected(database_stamp.error());
  state.database = *database_stamp;
  for (const auto& [name, slot] :
       {std::pair{wal_file, &state.log}, std::pair{shm_file, &state.index},
        std::pair{journal_file, &state.journal}}) {
    auto stamp = optional_stamp(folder / name);
    if (!stamp) return std::unexpected(stamp.error());
    *slot = *stamp;
  }
  return state;
}

// SQLite reading the bundle's own files would write beside them (an index
// for the log, an empty log, a journal rolled back), so the database and the
// log or journal it needs are copied to a private folder and read there.
Status copy_privately(const fs::path& folder, const fs::path& database,
                      sqlite::Connection& target) {
  const auto before = files_state(folder, database);
  if (!before) return std::unexpected(before.error());
  // The owner's alone: it holds the whole project.
  auto scratch = files::TempFolder::create_private_in_system_temp();
  if (!scratch) return std::unexpected(scratch.error());
  const fs::path copy = scratch->path() / database_file;
  if (auto copied = copy_plain_file(database, copy); !copied) return copied;
  for (const auto& [name, present] : {std::pair{wal_file, before->log.has_value()},
                                      std::pair{journal_file, before->journal.has_value()}}) {
    if (!present) continue;
    if (auto copied = copy_plain_file(folder / name, scratch->path() / name); !copied)
      return copied;
  }
  const auto after = files_state(folder, database);
  if (!after) return std::unexpected(after.error());
  if (*after != *before) return refuse(Refusal::ChangedDuringRecovery);

  // The private copy may be written: a journal there is rolled back, a log
  // folded in, and the folder goes with the copy.
  auto source =
      sqlite::Connection::open(copy.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
  if (!source) return std::unexpected(source.error());
  return copy_reader(std::move(*source), target);
}

}  // namespace

Result<std::string> database_uri(const fs::path& database, std::string_view parameters) {
  const std::string& path = database.native();
  if (path.empty() || path.front() != '/') return refuse(Refusal::DatabasePath);
  std::string uri = "file://";
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find('/', start);
    url::percent_encode(std::string_view(path).substr(start, slash - start),
                        url::EncodeSet::Component, uri);
    if (slash == std::string::npos) break;
    uri += '/';
    start = slash + 1;
  }
  return uri + "?" + std::string(parameters);
}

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
  const auto has_log = sidecar_exists(folder / wal_file);
  if (!has_log) return std::unexpected(has_log.error());
  const auto index_open = index_in_use(folder / shm_file);
  if (!index_open) return std::unexpected(index_open.error());
  if (*has_log && *index_open) {
    auto shared = read_through_index(database, target);
    if (shared || !index_unusable(shared.error())) return shared;
  }
  return copy_privately(folder, database, target);
}

}  // namespace kelvo::store::bundle::memory
