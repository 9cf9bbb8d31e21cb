#include "store/bundle/bundle.hpp"

#include "store/assets/backfill.hpp"
#include "store/bundle/backup.hpp"
#include "store/bundle/database_files.hpp"
#include "store/bundle/memory.hpp"
#include "store/bundle/open_check.hpp"
#include "store/bundle/project.hpp"
#include "store/bundle/schema.hpp"
#include "store/bundle/schema_copy.hpp"
#include "store/files/leftovers.hpp"
#include "store/files/temp_file.hpp"
#include "store/rows/described.hpp"
#include "store/rows/history.hpp"
#include "store/write_transaction.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;

constexpr int read_write_no_links = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
constexpr int read_only_no_links = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW;

Status make_folder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0777) != 0) return std::unexpected(last_io_error());
  return {};
}

// Made when missing; refused as check_snapshots_folder.
Result<fs::path> snapshot_folder(const fs::path& bundle_folder) {
  fs::path folder = bundle_folder / snapshots_folder;
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
    return std::unexpected(last_io_error());
  if (auto checked = check_snapshots_folder(bundle_folder); !checked)
    return std::unexpected(checked.error());
  return folder;
}

Result<sqlite::Connection> open_database(const fs::path& folder, int flags) {
  auto connection = sqlite::Connection::open((folder / database_file).string(), flags);
  if (!connection) return std::unexpected(connection.error());
  return connection;
}

// A file connection that waits out other programs' locks like every other.
Result<sqlite::Connection> open_waiting(const fs::path& folder, int flags) {
  auto connection = open_database(folder, flags);
  if (!connection) return connection;
  if (auto timed = connection->set_busy_timeout(busy_timeout); !timed) {
    return std::unexpected(timed.error());
  }
  return connection;
}

// A create or copy killed part-way left its staging folder beside the
// bundle, an asset import or backup its temporary file in assets/ or
// snapshots/; a folder that is a link is not the bundle's and is skipped.
void remove_leftovers_of(const fs::path& bundle_folder) {
  files::remove_leftovers(bundle_folder.parent_path());
  for (const std::string_view name : {assets_folder, snapshots_folder}) {
    const fs::path folder = bundle_folder / name;
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
      files::remove_leftovers(folder);
  }
}

// Everything but the final move of create(): a complete bundle in `staging`.
Status build_bundle(const fs::path& staging, std::string_view project_id, std::string_view title) {
  if (auto made = make_folder(staging / assets_folder); !made) return made;
  if (auto made = make_folder(staging / snapshots_folder); !made) return made;
  auto connection =
      open_database(staging, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
  if (!connection) return std::unexpected(connection.error());
  if (auto configured = configure(*connection); !configured) return configured;
  return initialize(*connection, project_id, title);
  // Closing the last connection folds the log back into project.sqlite, so
  // only the database file moves with the folder.
}

Result<std::int64_t> nanoseconds_now() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (nanoseconds < 0) {
    return std::unexpected(IoError{std::make_error_code(std::errc::invalid_argument),
                                   "the system clock is set before 1970-01-01"});
  }
  return nanoseconds;
}

// The upgrade of an open, configured bundle at `version`, in one IMMEDIATE
// transaction: re-read the version under the write lock, back up the file as
// it stands through a second connection, migrate, commit. Dropping the
// transaction on any failure rolls the upgrade back; a written backup stays.
Status upgrade(sqlite::Connection& connection, const fs::path& folder) {
  auto transaction = begin_write(connection);
  if (!transaction) return std::unexpected(transaction.error());
  const auto locked_version = readable_version(connection);
  if (!locked_version) return std::unexpected(locked_version.error());
  const std::int64_t version = *locked_version;
  if (version == schema_version) {  // another program upgraded it meanwhile
    if (auto committed = transaction->commit(); !committed)
      return std::unexpected(committed.error());
    return {};
  }

  auto before = open_waiting(folder, read_only_no_links);
  if (!before) return std::unexpected(before.error());
  const auto snapshots = snapshot_folder(folder);
  if (!snapshots) return std::unexpected(snapshots.error());
  const auto now = nanoseconds_now();
  if (!now) return std::unexpected(now.error());
  const fs::path target = *snapshots / ("pre-migration-v" + std::to_string(version) + "-" +
                                        std::to_string(*now) + ".sqlite");
  if (auto saved = backup(*before, target, IntegrityCheck::Run); !saved) return saved;
  if (auto migrated = migrate(connection, version); !migrated) return migrated;
  { [[maybe_unused]] const auto closed = std::move(*before); }
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return {};
}

// Steps shared by the two opens of a folder: the canonical path and the
// checks on the database file and its side files.
Result<fs::path> checked_folder(const fs::path& folder) {
  auto canonical = canonical_folder(folder);
  if (!canonical) return canonical;
  if (auto checked = check_database_file(*canonical); !checked)
    return std::unexpected(checked.error());
  if (auto checked = check_side_files(*canonical); !checked)
    return std::unexpected(checked.error());
  return canonical;
}

// A shared read of a database in write-ahead-log mode needs its -shm (and
// -wal) beside it, made on first use; where the folder cannot be written
// (read-only media) SQLite cannot open it that way at all.
bool side_files_unmakeable(const Error& error) {
  const auto* failed = std::get_if<sqlite::Error>(&error.value);
  if (failed == nullptr) return false;
  return (failed->code & 0xFF) == SQLITE_CANTOPEN || failed->code == SQLITE_READONLY_CANTINIT ||
         failed->code == SQLITE_READONLY_DIRECTORY;
}

LogStamps log_stamps(const fs::path& folder) {
  return LogStamps{sqlite::file_stamp(folder / database_file, sqlite::StampedFile::Database),
                   sqlite::file_stamp(folder / wal_file, sqlite::StampedFile::Log),
                   sqlite::file_stamp(folder / shm_file, sqlite::StampedFile::Index)};
}

bool is_plain_snapshot_name(std::string_view name) {
  return !name.empty() && name.front() != '.' &&
         name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

}  // namespace

Result<Bundle> Bundle::create(const fs::path& folder, std::string_view project_id,
                              std::string_view title) {
  if (auto valid = validate_project(project_id, title); !valid)
    return std::unexpected(valid.error());
  // An existing folder is refused before any work; the final no-replace move
  // refuses one that appears meanwhile.
  struct stat existing {};
  if (::lstat(folder.c_str(), &existing) == 0) {
    return std::unexpected(io_error(std::make_error_code(std::errc::file_exists)));
  }
  const fs::path parent = folder.parent_path().empty() ? fs::path(".") : folder.parent_path();
  files::remove_leftovers(parent);
  auto staging = files::TempFolder::create(parent);
  if (!staging) return std::unexpected(staging.error());
  if (auto built = build_bundle(staging->path(), project_id, title); !built) {
    return std::unexpected(built.error());
  }
  if (auto moved = staging->persist_no_replace(folder); !moved)
    return std::unexpected(moved.error());

  auto connection = open_database(folder, read_write_no_links);
  if (!connection) return std::unexpected(connection.error());
  if (auto configured = configure(*connection); !configured) {
    return std::unexpected(configured.error());
  }
  return Bundle(Disk{folder}, std::string(project_id), std::move(*connection), false);
}

Result<Bundle> Bundle::create_in_memory(std::string_view project_id, std::string_view title) {
  if (auto valid = validate_project(project_id, title); !valid)
    return std::unexpected(valid.error());
  auto connection = memory::memory_connection();
  if (!connection) return std::unexpected(connection.error());
  if (auto initialized = initialize_in_memory(*connection, project_id, title); !initialized) {
    return std::unexpected(initialized.error());
  }
  return Bundle(Memory{}, std::string(project_id), std::move(*connection), false);
}

Result<Bundle> Bundle::open(const fs::path& folder) {
  auto opened = open_writable(folder);
  // Another program's lock outlasting the wait, at whichever step of the
  // open, is the project being busy.
  if (!opened && opened.error().is<sqlite::Error>() &&
      (std::get<sqlite::Error>(opened.error().value).code & 0xFF) == SQLITE_BUSY)
    return refuse(Refusal::ProjectBusy);
  return opened;
}

Result<Bundle> Bundle::open_writable(const fs::path& folder) {
  auto canonical = checked_folder(folder);
  if (!canonical) return std::unexpected(canonical.error());
  const LogStamps before = log_stamps(*canonical);
  auto checked = check_before_writing(*canonical, OpenScope::Edit);
  if (!checked) return std::unexpected(checked.error());
  auto connection = open_waiting(*canonical, read_write_no_links);
  if (!connection) return std::unexpected(connection.error());
  // Until the open succeeds, closing leaves the log and the database as
  // they are: a refused open never folds a log it has not accepted.
  if (auto kept = connection->set_log_at_close(sqlite::Connection::LogAtClose::Keep); !kept)
    return std::unexpected(kept.error());
  const auto version = readable_version(*connection);
  if (!version) return std::unexpected(version.error());
  auto project_id = find_project(*connection);
  if (!project_id) return std::unexpected(project_id.error());
  if (auto configured = configure(*connection); !configured) {
    return std::unexpected(configured.error());
  }
  if (*version != schema_version) {
    if (auto upgraded = upgrade(*connection, *canonical); !upgraded) {
      return std::unexpected(upgraded.error());
    }
  }
  if (auto indexed = add_speed_indexes(*connection); !indexed) {
    return std::unexpected(indexed.error());
  }
  if (auto keyed = add_element_keys(*connection); !keyed) return std::unexpected(keyed.error());
  if (auto filled = assets::backfill_sizes(*connection, *canonical); !filled) {
    return std::unexpected(filled.error());
  }
  if (auto folds = connection->set_log_at_close(sqlite::Connection::LogAtClose::Fold); !folds)
    return std::unexpected(folds.error());
  remove_leftovers_of(*canonical);
  Bundle opened(Disk{std::move(*canonical)}, std::move(*project_id), std::move(*connection), false);
  opened.keep_read_at_open(std::move(*checked), before);
  return opened;
}

Result<Bundle> Bundle::open_read_only(const fs::path& folder) {
  auto canonical = checked_folder(folder);
  if (!canonical) return std::unexpected(canonical.error());
  const LogStamps before = log_stamps(*canonical);
  auto checked = check_before_writing(*canonical, OpenScope::ReadOnly);
  if (!checked) return std::unexpected(checked.error());
  // Opened for writing, yet writing nothing, so that the last connection to
  // close removes the log and its index as SQLite does, instead of leaving
  // them behind a project nobody has open.
  auto connection = open_waiting(*canonical, read_write_no_links);
  if (!connection) return std::unexpected(connection.error());
  if (auto kept = connection->set_log_at_close(sqlite::Connection::LogAtClose::Keep); !kept)
    return std::unexpected(kept.error());
  if (auto reading = connection->execute("PRAGMA query_only = ON"); !reading)
    return std::unexpected(reading.error());
  const auto version = readable_version(*connection);
  if (!version) {
    if (side_files_unmakeable(version.error())) return open_reader(*canonical);
    return std::unexpected(version.error());
  }
  if (*version != schema_version) return std::unexpected(Error::ReadOnlyUpgrade{*version});
  auto project_id = find_project(*connection);
  if (!project_id) return std::unexpected(project_id.error());
  if (auto folds = connection->set_log_at_close(sqlite::Connection::LogAtClose::Fold); !folds)
    return std::unexpected(folds.error());
  Bundle opened(Disk{std::move(*canonical)}, std::move(*project_id), std::move(*connection), true);
  opened.keep_read_at_open(std::move(*checked), before);
  return opened;
}

void Bundle::keep_read_at_open(ProjectSnapshot snapshot, const LogStamps& before) {
  // A commit grows or restarts the log and moves its index's count of
  // frames (or, without a log, changes the database's header); a log that
  // holds no frame at all is only this open's.
  const LogStamps now = log_stamps(std::get<Disk>(files_).folder);
  const bool no_frames = !before.log.present && now.log.size == 0;
  const bool log_kept = no_frames || (now.log == before.log && now.index == before.index);
  if (now.database != before.database || !log_kept ||
      sqlite3_total_changes64(connection_.handle()) != 0)
    return;
  const auto version = connection_.query_integer("PRAGMA data_version");
  if (version) read_at_open_ = ReadAtOpen{std::move(snapshot), *version};
}

std::optional<ProjectSnapshot> Bundle::take_read_at_open() {
  std::optional<ReadAtOpen> kept = std::exchange(read_at_open_, std::nullopt);
  if (!kept || sqlite3_total_changes64(connection_.handle()) != 0) return std::nullopt;
  const auto version = connection_.query_integer("PRAGMA data_version");
  if (!version || *version != kept->data_version) return std::nullopt;
  return std::move(kept->snapshot);
}

Bundle::~Bundle() {
  if (closed_ || connection_.handle() == nullptr) return;
  (void)save();  // dropping cannot report; close() is the way to hear of it
}

Status Bundle::save() {
  if (read_only_ || std::holds_alternative<Memory>(files_)) return {};
  const std::unique_lock<std::mutex> held =
      log_checkpoint_ ? log_checkpoint_->hold() : std::unique_lock<std::mutex>();
  const auto busy = connection_.query_integer("PRAGMA wal_checkpoint(TRUNCATE)");
  if (!busy) return std::unexpected(busy.error());
  if (*busy != 0) return std::unexpected(Error::BusyCheckpoint{});
  return {};
}

Status Bundle::close() && {
  Bundle closing = std::move(*this);
  auto saved = closing.save();
  closing.closed_ = true;
  return saved;
}

Result<fs::path> Bundle::snapshot(std::string_view name) {
  if (read_only_) return refuse(Refusal::BundleReadOnly);
  const auto* disk = std::get_if<Disk>(&files_);
  if (disk == nullptr) return refuse(Refusal::SandboxSnapshot);
  if (!is_plain_snapshot_name(name)) return std::unexpected(Error::SnapshotName{});
  if (auto saved = save(); !saved) return std::unexpected(saved.error());
  const auto folder = snapshot_folder(disk->folder);
  if (!folder) return std::unexpected(folder.error());
  fs::path target = *folder / fs::path(name);
  if (auto written = backup(connection_, target, IntegrityCheck::Skip); !written) {
    return std::unexpected(written.error());
  }
  return target;
}

Result<std::uint32_t> Bundle::data_version() {
  const auto version = connection_.query_integer("PRAGMA data_version");
  if (!version) return std::unexpected(version.error());
  return static_cast<std::uint32_t>(*version);
}

Result<HistoryDepths> Bundle::history_depths() {
  static const rows::described::Select<rows::history::HistoryRow> depths({"applied", "undone_rows"},
                                                                         "WHERE project_id = ?1");
  const auto row = depths.first(connection_, project_id_);
  if (!row) return std::unexpected(row.error());
  // An aggregate read has its row even for an empty history.
  const auto counts = row->value_or(rows::history::HistoryRow{});
  return HistoryDepths{counts.applied, counts.undone_rows};
}

Result<std::optional<std::int64_t>> Bundle::applied_history_head() {
  static const rows::described::Select<rows::history::HistoryRow> head(
      {"newest_seq"}, "WHERE project_id = ?1 AND undone = 0");
  const auto row = head.first(connection_, project_id_);
  if (!row) return std::unexpected(row.error());
  return *row ? (*row)->newest_seq : std::nullopt;
}

fs::path Bundle::default_folder_name(std::string_view title) {
  std::string name(title);
  for (char& c : name) {
    if (c == '/' || c == '\0') c = '-';
  }
  // The stem keeps everything before the last full stop, unless that full
  // stop opens the name (".notes" has no extension).
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot != 0) name.resize(dot);
  return fs::path(name + ".kelvo");
}

}  // namespace kelvo::store::bundle
