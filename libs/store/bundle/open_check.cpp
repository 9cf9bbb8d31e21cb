#include "store/bundle/open_check.hpp"

#include "store/bundle/bundle.hpp"
#include "store/bundle/checked_snapshot.hpp"
#include "store/bundle/database_files.hpp"
#include "store/bundle/memory.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <variant>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;

// A log file with anything in it; an empty one holds no change to apply.
Result<bool> has_log_contents(const fs::path& folder) {
  struct stat info {};
  if (::lstat((folder / wal_file).c_str(), &info) != 0) {
    if (errno == ENOENT) return false;
    return std::unexpected(last_io_error());
  }
  return info.st_size > 0;
}

// Pages SQLite cannot read, or rows that do not read as their records: the
// log of another copy can give either, when its pages happen to fit together.
bool is_damage(const Error& error) {
  if (std::holds_alternative<json::Error>(error.value)) return true;
  const auto* failed = std::get_if<sqlite::Error>(&error.value);
  if (failed == nullptr) return false;
  const int primary = failed->code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A reader that passed the checks the open's callers make before serving the
// production, with what they read.
struct Served {
  Bundle reader;
  ProjectSnapshot snapshot;
};

Result<Served> served(Result<Bundle> reader) {
  if (!reader) return std::unexpected(reader.error());
  auto snapshot = checked_snapshot(*reader);
  if (!snapshot) return std::unexpected(snapshot.error());
  return Served{std::move(*reader), std::move(*snapshot)};
}

// `outcome` of reads through `reader`, unless its files changed meanwhile.
template <class T>
Result<T> as_read(Bundle& reader, Result<T> outcome) {
  if (auto unchanged = memory::still_as_read(reader.connection()); !unchanged)
    return std::unexpected(unchanged.error());
  return outcome;
}

Result<ProjectSnapshot> as_read(Served& read) {
  return as_read(read.reader, Result<ProjectSnapshot>(std::move(read.snapshot)));
}

// Whether every page and every reference between rows holds together, which
// SQLite's own reads do not check: the pages of another database, or rows
// of another production, show here.
Result<bool> holds_together(Bundle& copy) {
  const auto pages = copy.connection().query_text("PRAGMA integrity_check(1)");
  if (!pages) {
    if (is_damage(pages.error())) return false;
    return std::unexpected(pages.error());
  }
  if (*pages != "ok") return false;
  auto orphans = copy.connection().prepare("PRAGMA foreign_key_check");
  if (!orphans) return std::unexpected(orphans.error());
  const auto orphan = orphans->step();
  if (!orphan) return std::unexpected(orphan.error());
  return !*orphan;
}

Result<ProjectSnapshot> check_once(const fs::path& folder, OpenScope scope,
                                   sqlite::IndexUse index) {
  const auto has_log = has_log_contents(folder);
  if (!has_log) return std::unexpected(has_log.error());
  auto with_log =
      served(Bundle::open_check_reader(folder, sqlite::ViewFiles::WithSideFiles, scope, index));
  // A log whose index a session holds open is that session's, judged when
  // it opened; judging it again would hold a read across the whole database
  // while the session writes, and keep its log from starting again.
  if (!*has_log || index == sqlite::IndexUse::InUse)
    return with_log ? as_read(*with_log) : std::unexpected(with_log.error());
  if (with_log) {
    const auto fits = holds_together(with_log->reader);
    if (!fits) return std::unexpected(fits.error());
    if (*fits) return as_read(*with_log);
  } else if (!is_damage(with_log.error())) {
    return std::unexpected(with_log.error());
  }
  auto alone =
      served(Bundle::open_check_reader(folder, sqlite::ViewFiles::DatabaseAlone, scope, index));
  if (alone) {
    const auto fits = holds_together(alone->reader);
    if (fits && *fits) {
      return as_read(alone->reader, Result<ProjectSnapshot>(refuse(Refusal::LogOfAnotherDatabase)));
    }
  }
  // Without the log the database does not hold together either, so the log
  // is not what breaks it: the project is served or refused as it reads.
  if (!with_log) return std::unexpected(with_log.error());
  return as_read(*with_log);
}

}  // namespace

Result<ProjectSnapshot> check_before_writing(const fs::path& folder, OpenScope scope) {
  return memory::read_settled(
      folder, [&](sqlite::IndexUse index) { return check_once(folder, scope, index); });
}

}  // namespace kelvo::store::bundle
