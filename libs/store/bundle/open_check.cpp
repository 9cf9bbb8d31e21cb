#include "store/bundle/open_check.hpp"

#include "store/bundle/bundle.hpp"
#include "store/bundle/checked_snapshot.hpp"
#include "store/bundle/database_files.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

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

bool is_damage(const Error& error) {
  const auto* failed = std::get_if<sqlite::Error>(&error.value);
  if (failed == nullptr) return false;
  const int primary = failed->code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The copy when it passes the checks the open's callers make before serving
// the production.
Result<Bundle> served(Result<Bundle> copy) {
  if (!copy) return copy;
  if (auto snapshot = checked_snapshot(*copy); !snapshot) return std::unexpected(snapshot.error());
  return copy;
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

}  // namespace

Status check_before_writing(const fs::path& folder) {
  const auto has_log = has_log_contents(folder);
  if (!has_log) return std::unexpected(has_log.error());
  auto with_log = served(Bundle::open_reader(folder));
  if (!*has_log) return with_log ? Status{} : std::unexpected(with_log.error());
  if (with_log) {
    const auto fits = holds_together(*with_log);
    if (!fits) return std::unexpected(fits.error());
    if (*fits) return {};
  } else if (!is_damage(with_log.error())) {
    return std::unexpected(with_log.error());
  }
  auto alone = served(Bundle::open_database_alone(folder));
  if (alone) {
    const auto fits = holds_together(*alone);
    if (fits && *fits) return refuse(Refusal::LogOfAnotherDatabase);
  }
  // Without the log the database does not hold together either, so the log
  // is not what breaks it: the project is served or refused as it reads.
  if (!with_log) return std::unexpected(with_log.error());
  return {};
}

}  // namespace kelvo::store::bundle
