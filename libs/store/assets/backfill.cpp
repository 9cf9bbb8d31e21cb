#include "store/assets/backfill.hpp"

#include "core/assets/project_asset.hpp"
#include "store/assets/digest.hpp"
#include "store/sqlite/transaction.hpp"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::assets {
namespace {

namespace fs = std::filesystem;

struct Unsized {
  std::string id;
  std::string digest;
};

Result<std::vector<Unsized>> unsized_assets(sqlite::Connection& connection) {
  auto statement = connection.prepare("SELECT id, sha256 FROM assets WHERE byte_size IS NULL");
  if (!statement) return std::unexpected(statement.error());
  std::vector<Unsized> rows;
  while (true) {
    const auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return rows;
    auto id = statement->text(0);
    if (!id) return std::unexpected(id.error());
    auto digest = statement->text(1);
    if (!digest) return std::unexpected(digest.error());
    rows.push_back({std::move(*id), std::move(*digest)});
  }
}

}  // namespace

Status backfill_sizes(sqlite::Connection& connection, const fs::path& bundle_folder) {
  const auto rows = unsized_assets(connection);
  if (!rows) return std::unexpected(rows.error());
  if (rows->empty()) return {};
  auto transaction =
      sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Deferred);
  if (!transaction) return std::unexpected(transaction.error());
  for (const Unsized& row : *rows) {
    if (!ProjectAsset::valid_digest(row.digest)) continue;
    const fs::path file = bundle_folder / "assets" / row.digest;
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (auto updated = connection.execute("UPDATE assets SET byte_size = ?2 WHERE id = ?1", row.id,
                                          static_cast<std::int64_t>(info.st_size));
        !updated) {
      return std::unexpected(updated.error());
    }
  }
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return {};
}

}  // namespace kelvo::store::assets
