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

namespace kelvo::store::bundle {

namespace fs = std::filesystem;

Result<Bundle> Bundle::read_copy(const fs::path& folder, sqlite::ViewFiles files,
                                 memory::ReaderUse use, OlderVersion older) {
  auto canonical = canonical_folder(folder);
  if (!canonical) return std::unexpected(canonical.error());
  if (auto checked = check_database_file(*canonical); !checked)
    return std::unexpected(checked.error());
  auto copy = memory::private_reader(*canonical, files, use);
  if (!copy) return std::unexpected(copy.error());

  const auto version = readable_version(*copy);
  if (!version) return std::unexpected(version.error());
  if (*version != schema_version && older == OlderVersion::Refuse)
    return std::unexpected(Error::ReadOnlyUpgrade{*version});
  auto project_id = find_project(*copy);
  if (!project_id) return std::unexpected(project_id.error());
  if (*version != schema_version) {
    if (older == OlderVersion::UpgradeWithBackupFolder) {
      if (auto usable = check_snapshots_folder(*canonical); !usable)
        return std::unexpected(usable.error());
    }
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
  return read_copy(folder, sqlite::ViewFiles::WithSideFiles, memory::ReaderUse::Copy,
                   OlderVersion::Upgrade);
}

Result<Bundle> Bundle::open_check_reader(const fs::path& folder, sqlite::ViewFiles files,
                                         OpenScope scope) {
  return read_copy(
      folder, files, memory::ReaderUse::Check,
      scope == OpenScope::Edit ? OlderVersion::UpgradeWithBackupFolder : OlderVersion::Refuse);
}

}  // namespace kelvo::store::bundle
