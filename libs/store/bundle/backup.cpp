/*
 * Copies an open database into a temporary file beside the target and gives it the target's name
 * as the last step. backup fixes the order: permissions, page copy, rollback journal, optional
 * check, flush, move. copy_into and make_self_contained each open their own connection to the
 * temporary file and close it on return, so SQLite no longer has it open when it is flushed and
 * moved. The first stage to fail ends the run with its error.
 */
#include "store/bundle/backup.hpp"

#include "store/files/temp_file.hpp"
#include "store/sqlite/backup.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <optional>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;

// A database of 250 pages takes three steps, the last copying 50 and reporting Done.
constexpr int pages_per_step = 100;

Status copy_into(sqlite::Connection& source, const fs::path& file) {
  auto target = sqlite::Connection::open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!target) return std::unexpected(target.error());
  auto backup = sqlite::Backup::start(*target, source);
  if (!backup) return std::unexpected(backup.error());
  while (true) {
    const auto progress = backup->step(pages_per_step);
    if (!progress) return std::unexpected(progress.error());
    if (*progress == sqlite::Backup::Progress::Done) break;
    // Not retried here. The error keeps SQLite's own code, by which Bundle::open recognises a busy
    // project when the backup is part of an upgrade.
    if (*progress == sqlite::Backup::Progress::Busy) {
      return std::unexpected(sqlite::Error{SQLITE_BUSY, sqlite3_errstr(SQLITE_BUSY)});
    }
  }
  // Finished explicitly so that a late error is returned and not lost in a destructor.
  if (auto finished = backup->finish(); !finished) return std::unexpected(finished.error());
  return {};
}

// The permissions of the source's database file; none for a database in
// memory.
std::optional<mode_t> file_mode(sqlite::Connection& source) {
  const char* file = sqlite3_db_filename(source.handle(), "main");
  struct stat info {};
  if (file == nullptr || *file == '\0' || ::stat(file, &info) != 0) return std::nullopt;
  return info.st_mode;
}

Status make_self_contained(const fs::path& file, IntegrityCheck check) {
  auto copy = sqlite::Connection::open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!copy) return std::unexpected(copy.error());
  // The page copy carries over the source's write-ahead-log mark in the header; this clears it, so
  // the copy opens without side files.
  if (auto mode = copy->query_text("PRAGMA journal_mode = DELETE"); !mode) {
    return std::unexpected(mode.error());
  }
  if (check == IntegrityCheck::Run) {
    auto report = copy->query_text("PRAGMA quick_check");
    if (!report) return std::unexpected(report.error());
    if (*report != "ok") return std::unexpected(Error::InvalidBackup{std::move(*report)});
  }
  return {};
}

}  // namespace

Status backup(sqlite::Connection& source, const fs::path& target, IntegrityCheck check) {
  // "/" has a parent path but names no file, hence the second test. A bare "copy.sqlite" passes
  // and goes to the current folder.
  if (target.empty() || !target.has_relative_path()) {
    return std::unexpected(Error::SnapshotName{});
  }
  std::error_code code;
  const fs::path folder =
      fs::absolute(target.parent_path().empty() ? fs::path(".") : target.parent_path(), code);
  if (code) return std::unexpected(io_error(code));

  // Made in the target's own folder, so the final move stays within one filesystem.
  auto temp = files::TempFile::create(folder);
  if (!temp) return std::unexpected(temp.error());
  // Before SQLite opens it: its side files take the database's permissions.
  if (const auto mode = file_mode(source)) temp->narrow_to(*mode);
  if (auto copied = copy_into(source, temp->path()); !copied) return copied;
  if (auto contained = make_self_contained(temp->path(), check); !contained) return contained;
  // Flushed before the move, so the final name never stands for data still unwritten.
  if (auto synced = temp->sync(); !synced) return synced;
  return temp->persist_no_replace(target);
}

}  // namespace kelvo::store::bundle
