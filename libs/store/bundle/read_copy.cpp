// Bundle::open_reader: a private, read-only, in-memory copy of a bundle's
// database that keeps no lock on the bundle's files.
//
// Without side files the database is first read in place through SQLite's
// "immutable" URI, which takes no lock at all; that read is trusted only when
// the file's size and modification time are unchanged before and after, no
// side file appeared and the copy passes a quick check. Otherwise, or when
// side files exist, the copy falls back to memory::copy_disk_reader, which
// writes nothing beside the bundle's files either, and only that read's
// failure is reported. The read of the database alone (open_database_alone)
// is the immutable read, whatever lies beside the file.
#include "store/assets/backfill.hpp"
#include "store/bundle/bundle.hpp"
#include "store/bundle/database_files.hpp"
#include "store/bundle/memory.hpp"
#include "store/bundle/project.hpp"
#include "store/bundle/schema.hpp"
#include "store/sqlite/transaction.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

namespace kelvo::store::bundle {
namespace {

namespace fs = std::filesystem;

Result<memory::FileStamp> followed_stamp(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::unexpected(last_io_error());
  return memory::FileStamp{static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec,
                           info.st_mtim.tv_nsec};
}

bool passes_quick_check(sqlite::Connection& copy) {
  const auto report = copy.query_text("PRAGMA quick_check");
  return report && *report == "ok";
}

// The database file alone, through a read that takes no lock and never looks
// at a side file.
Result<sqlite::Connection> immutable_copy(const fs::path& database) {
  auto target = memory::memory_connection();
  if (!target) return std::unexpected(target.error());
  const auto uri = memory::database_uri(database, "immutable=1");
  if (!uri) return std::unexpected(uri.error());
  auto source =
      sqlite::Connection::open(*uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW);
  if (!source) return std::unexpected(source.error());
  if (auto copied = memory::copy_reader(std::move(*source), *target); !copied)
    return std::unexpected(copied.error());
  return target;
}

// The lock-free read; none when the copy cannot be trusted and the locking
// read must run instead.
Result<std::optional<sqlite::Connection>> read_in_place(const fs::path& database,
                                                        const fs::path& folder) {
  const auto first = followed_stamp(database);
  if (!first) return std::unexpected(first.error());
  auto copied = immutable_copy(database);
  const auto second = followed_stamp(database);
  if (!second) return std::unexpected(second.error());
  const bool doubtful = !copied || !passes_quick_check(*copied);
  if (*first != *second || doubtful) return std::optional<sqlite::Connection>{};
  const auto sidecars = memory::has_sidecars(folder);
  if (!sidecars) return std::unexpected(sidecars.error());
  if (*sidecars) return std::optional<sqlite::Connection>{};
  return std::optional<sqlite::Connection>{std::move(*copied)};
}

Result<sqlite::Connection> locking_read(const fs::path& folder, const fs::path& database) {
  auto target = memory::memory_connection();
  if (!target) return std::unexpected(target.error());
  if (auto copied = memory::copy_disk_reader(folder, database, *target); !copied) {
    return std::unexpected(copied.error());
  }
  return target;
}

Result<sqlite::Connection> copy_database(const fs::path& folder) {
  const fs::path database = folder / database_file;
  const auto sidecars = memory::has_sidecars(folder);
  if (!sidecars) return std::unexpected(sidecars.error());
  if (*sidecars) return locking_read(folder, database);
  auto in_place = read_in_place(database, folder);
  if (!in_place) return std::unexpected(in_place.error());
  if (*in_place) return std::move(**in_place);
  return locking_read(folder, database);
}

}  // namespace

Result<Bundle> Bundle::read_copy(const fs::path& folder, ReadCopyFiles files) {
  auto canonical = canonical_folder(folder);
  if (!canonical) return std::unexpected(canonical.error());
  if (auto checked = check_database_file(*canonical); !checked)
    return std::unexpected(checked.error());
  auto copy = files == ReadCopyFiles::DatabaseAlone ? immutable_copy(*canonical / database_file)
                                                    : copy_database(*canonical);
  if (!copy) return std::unexpected(copy.error());

  const auto version = copy->query_integer("PRAGMA user_version");
  if (!version) return std::unexpected(version.error());
  auto project_id = find_project(*copy);
  if (!project_id) return std::unexpected(project_id.error());
  if (*version != schema_version) {
    auto transaction = sqlite::Transaction::begin(*copy, sqlite::Transaction::Behaviour::Deferred);
    if (!transaction) return std::unexpected(transaction.error());
    if (auto migrated = migrate(*copy, *version); !migrated)
      return std::unexpected(migrated.error());
    if (auto committed = transaction->commit(); !committed)
      return std::unexpected(committed.error());
  }
  if (auto indexed = add_speed_indexes(*copy); !indexed) return std::unexpected(indexed.error());
  if (auto filled = assets::backfill_sizes(*copy, *canonical); !filled) {
    return std::unexpected(filled.error());
  }
  if (auto locked = copy->execute("PRAGMA query_only = ON"); !locked) {
    return std::unexpected(locked.error());
  }
  return Bundle(Disk{std::move(*canonical)}, std::move(*project_id), std::move(*copy), true);
}

Result<Bundle> Bundle::open_reader(const fs::path& folder) {
  return read_copy(folder, ReadCopyFiles::WithSideFiles);
}

Result<Bundle> Bundle::open_database_alone(const fs::path& folder) {
  return read_copy(folder, ReadCopyFiles::DatabaseAlone);
}

}  // namespace kelvo::store::bundle
