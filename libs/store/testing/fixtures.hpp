// Test support: bundles as older versions of the program left them, and
// small direct reads of database files that bypass the store.
#pragma once

#include "store/bundle/schema.hpp"
#include "store/sqlite/connection.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvo::store::testing {

// A plain connection to `file`, outside the store's own opening rules.
inline sqlite::Connection raw_connection(const std::filesystem::path& file,
                                         int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
  auto connection = sqlite::Connection::open(file.string(), flags);
  if (!connection) ADD_FAILURE() << connection.error().message;
  return std::move(*connection);
}

inline std::int64_t integer_of(const std::filesystem::path& file, const std::string& sql) {
  auto connection = raw_connection(file, SQLITE_OPEN_READONLY);
  const auto value = connection.query_integer(sql);
  if (!value) ADD_FAILURE() << sql << ": " << value.error().message;
  return value.value_or(-1);
}

inline void run_sql(sqlite::Connection& connection, const std::string& sql) {
  const auto ran = connection.execute_batch(sql);
  if (!ran) ADD_FAILURE() << sql << ": " << ran.error().message;
}

// A bundle folder whose database went through the first `version` scripts
// only, in rollback-journal mode as an older program wrote it, holding one
// project "p1" titled "Old Film".
inline void write_old_bundle(const std::filesystem::path& folder, std::int64_t version) {
  std::filesystem::create_directories(folder / "assets");
  auto connection = raw_connection(folder / "project.sqlite");
  run_sql(connection, "PRAGMA foreign_keys = ON");
  for (std::int64_t script = 1; script <= version; ++script) {
    run_sql(connection, std::string(bundle::migration_script(script)));
  }
  run_sql(connection, "INSERT INTO projects(id, title) VALUES ('p1', 'Old Film')");
}

// A bundle folder as one earlier build of this program wrote it: version 12
// with the index of unacknowledged operations, marked version 13.
inline void write_index_only_bundle(const std::filesystem::path& folder) {
  write_old_bundle(folder, 12);
  auto connection = raw_connection(folder / "project.sqlite");
  run_sql(connection,
          "CREATE INDEX op_log_unacknowledged ON op_log(project_id, lamport, client_id) WHERE "
          "acknowledged = 0;\nPRAGMA user_version = 13;");
}

// The names of the entries in `folder`, sorted; empty when it is missing.
inline std::vector<std::string> entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code code;
  for (const auto& entry : std::filesystem::directory_iterator(folder, code)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kelvo::store::testing
