// Bundle::open_reader and Bundle::open_check_reader: private, read-only
// bundles on memory::private_reader, which keeps no lock on the bundle's
// files and writes nothing on disk; an older version is upgraded, and the
// speed indexes and asset sizes added, in what the reader holds in memory.
#include "store/assets/backfill.hpp"
#include "store/bundle/bundle.hpp"
#include "store/bundle/database_files.hpp"
#include "store/bundle/memory.hpp"
#include "store/bundle/project.hpp"
#include "store/bundle/schema.hpp"
#include "store/sqlite/transaction.hpp"

#include <sqlite3.h>

#include <variant>

namespace kelvo::store::bundle {

namespace fs = std::filesystem;

namespace {

// A reader that SQLite opened read-only: a running session's, read where
// it lies (memory::private_reader).
bool reads_in_place(sqlite::Connection& reader) {
  return sqlite3_db_readonly(reader.handle(), "main") == 1;
}

bool is_read_only_refusal(const Error& error) {
  const auto* failed = std::get_if<sqlite::Error>(&error.value);
  return failed != nullptr && (failed->code & 0xFF) == SQLITE_READONLY;
}

}  // namespace

Result<Bundle> Bundle::read_copy(const fs::path& folder, sqlite::ViewFiles files,
                                 memory::ReaderUse use, OlderVersion older,
                                 sqlite::IndexUse index) {
  auto canonical = canonical_folder(folder);
  if (!canonical) return std::unexpected(canonical.error());
  if (auto checked = check_database_file(*canonical); !checked)
    return std::unexpected(checked.error());
  auto copy = memory::private_reader(*canonical, files, use, index);
  if (!copy) return std::unexpected(copy.error());

  const auto version = readable_version(*copy);
  if (!version) return std::unexpected(version.error());
  if (*version != schema_version && older == OlderVersion::Refuse)
    return std::unexpected(Error::ReadOnlyUpgrade{*version});
  auto project_id = find_project(*copy);
  if (!project_id) return std::unexpected(project_id.error());
  // What the open would write first (an upgrade, a missing index or size)
  // is written in a copy of a session's files, never in them.
  const auto ready = [&]() -> Status {
    if (*version != schema_version) {
      if (reads_in_place(*copy)) return std::unexpected(sqlite::Error{SQLITE_READONLY, ""});
      if (older == OlderVersion::UpgradeWithBackupFolder) {
        if (auto usable = check_snapshots_folder(*canonical); !usable) return usable;
      }
      auto transaction =
          sqlite::Transaction::begin(*copy, sqlite::Transaction::Behaviour::Deferred);
      if (!transaction) return std::unexpected(transaction.error());
      if (auto migrated = migrate(*copy, *version); !migrated) return migrated;
      if (auto committed = transaction->commit(); !committed)
        return std::unexpected(committed.error());
    }
    if (auto indexed = add_speed_indexes(*copy); !indexed) return indexed;
    if (auto filled = assets::backfill_sizes(*copy, *canonical); !filled) return filled;
    return copy->execute("PRAGMA query_only = ON");
  };
  if (auto prepared = ready(); !prepared) {
    if (!is_read_only_refusal(prepared.error()) || !reads_in_place(*copy))
      return std::unexpected(prepared.error());
    return read_copy(*canonical, files, memory::ReaderUse::Copy, older, index);
  }
  return Bundle(Disk{std::move(*canonical)}, std::move(*project_id), std::move(*copy), true);
}

Result<Bundle> Bundle::open_reader(const fs::path& folder) {
  auto canonical = canonical_folder(folder);
  if (!canonical) return std::unexpected(canonical.error());
  if (auto checked = check_database_file(*canonical); !checked)
    return std::unexpected(checked.error());
  if (auto checked = check_side_files(*canonical); !checked)
    return std::unexpected(checked.error());
  return memory::read_settled(*canonical, [&](sqlite::IndexUse index) {
    return read_copy(*canonical, sqlite::ViewFiles::WithSideFiles, memory::ReaderUse::Copy,
                     OlderVersion::Upgrade, index);
  });
}

Result<Bundle> Bundle::open_check_reader(const fs::path& folder, sqlite::ViewFiles files,
                                         OpenScope scope, sqlite::IndexUse index) {
  return read_copy(
      folder, files, memory::ReaderUse::Check,
      scope == OpenScope::Edit ? OlderVersion::UpgradeWithBackupFolder : OlderVersion::Refuse,
      index);
}

}  // namespace kelvo::store::bundle
