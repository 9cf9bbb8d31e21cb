#include "store/bundle/schema_copy.hpp"

#include "store/bundle/schema.hpp"
#include "store/sqlite/backup.hpp"
#include "store/sqlite/transaction.hpp"

#include <sqlite3.h>

#include <mutex>
#include <optional>

namespace kelvo::store::bundle {
namespace {

struct SharedSchema {
  std::mutex mutex;
  std::optional<sqlite::Connection> connection;  // built on first use, then only read
};

SharedSchema& shared_schema() {
  static SharedSchema schema;
  return schema;
}

Result<sqlite::Connection> built_schema() {
  auto connection =
      sqlite::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!connection) return std::unexpected(connection.error());
  auto transaction =
      sqlite::Transaction::begin(*connection, sqlite::Transaction::Behaviour::Deferred);
  if (!transaction) return std::unexpected(transaction.error());
  if (auto migrated = migrate(*connection, 0); !migrated) return std::unexpected(migrated.error());
  if (auto indexed = add_speed_indexes(*connection); !indexed)
    return std::unexpected(indexed.error());
  if (auto keyed = add_element_keys(*connection); !keyed) return std::unexpected(keyed.error());
  if (auto committed = transaction->commit(); !committed) return std::unexpected(committed.error());
  return connection;
}

Status copy_schema(sqlite::Connection& target) {
  SharedSchema& schema = shared_schema();
  const std::lock_guard lock(schema.mutex);
  if (!schema.connection) {
    auto built = built_schema();
    if (!built) return std::unexpected(built.error());
    schema.connection = std::move(*built);
  }
  auto backup = sqlite::Backup::start(target, *schema.connection);
  if (!backup) return std::unexpected(backup.error());
  // All pages in one step; nothing else holds the shared schema meanwhile,
  // so the step cannot be told to wait.
  const auto progress = backup->step(-1);
  if (!progress) return std::unexpected(progress.error());
  if (*progress != sqlite::Backup::Progress::Done)
    return std::unexpected(sqlite::Error{SQLITE_BUSY, sqlite3_errstr(SQLITE_BUSY)});
  if (auto finished = backup->finish(); !finished) return std::unexpected(finished.error());
  return {};
}

}  // namespace

Status initialize_in_memory(sqlite::Connection& connection, std::string_view project_id,
                            std::string_view title) {
  if (auto copied = copy_schema(connection); !copied) return copied;
  return add_project(connection, project_id, title);
}

}  // namespace kelvo::store::bundle
