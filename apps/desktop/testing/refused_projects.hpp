// Test support: project folders that every open refuses, one per kind of
// refusal, each with the store's sentence for it, and a look at a folder's
// every file to show that a refused open left it as it was.
#pragma once

#include "desktop/testing/files.hpp"
#include "desktop/testing/processes.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/refusal.hpp"
#include "store/sqlite/connection.hpp"
#include "store/testing/records.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::desktop::testing {

// Runs `sql` on the closed bundle's database as another program would.
inline void run_raw_sql(const fs::path& folder, std::string_view sql) {
  auto db =
      store::sqlite::Connection::open((folder / "project.sqlite").string(), SQLITE_OPEN_READWRITE);
  if (!db || !db->execute_batch(sql)) std::abort();
}

// Another production's log beside `folder`'s database: a second bundle's
// session that wrote and was killed before it folded its log back, its log
// and index then copied in.
inline void place_stray_log(const fs::path& folder) {
  const fs::path other = folder.string() + ".other";
  make_bundle(other, "p2", "Other Film");
  const pid_t child = ::fork();
  if (child == 0) {
    auto bundle = store::bundle::Bundle::open(other);
    const bool wrote =
        bundle && bundle->connection().execute_batch(
                      "PRAGMA wal_autocheckpoint = 0; INSERT INTO locations(id, project_id, "
                      "address, name) VALUES ('l1', 'p2', 'Main Street', 'Mill');");
    ::_exit(wrote ? 0 : 1);  // no destructor runs: nothing is folded back
  }
  if (wait_child(child, std::chrono::seconds(60)) != 0) std::abort();
  for (const char* companion : {"project.sqlite-wal", "project.sqlite-shm"})
    fs::copy_file(other / companion, folder / companion);
}

struct RefusedKind {
  std::string_view name;
  void (*make)(const fs::path& folder);  // a bundle folder at `folder`
  std::string cause;                     // the store's sentence
};

// Refusals of a bundle that exists: damaged, a stray log, a number the
// interface cannot hold, a newer schema version, a database that is no file.
inline std::span<const RefusedKind> refused_kinds() {
  static const RefusedKind kinds[] = {
      {"a table is missing",
       [](const fs::path& folder) {
         make_bundle(folder);
         run_raw_sql(folder, "DROP TABLE takes");
       },
       "no such table: takes"},
      {"another production's log",
       [](const fs::path& folder) {
         make_bundle(folder);
         place_stray_log(folder);
       },
       store::testing::refused(store::Refusal::LogOfAnotherDatabase)},
      {"a number past 2^53",
       [](const fs::path& folder) {
         make_bundle(folder);
         run_raw_sql(folder, R"(UPDATE projects SET settings_json = '{"x": 9007199254740993}')");
       },
       "Project JSON exceeds the supported JavaScript integer range."},
      {"a newer schema version",
       [](const fs::path& folder) {
         make_bundle(folder);
         // A table this build does not know: not the index-only shape
         // that version 13 also names.
         run_raw_sql(folder, "CREATE TABLE newer_things(id TEXT); PRAGMA user_version = 13");
       },
       "Unsupported project schema version 13."},
      {"a folder where the database goes",
       [](const fs::path& folder) { fs::create_directories(folder / "project.sqlite"); },
       "Invalid command: The project database must be a regular file."},
  };
  return kinds;
}

// Every entry under `folder` by its path inside it, a file with its bytes:
// equal maps mean nothing was written, made or removed there.
inline std::map<std::string, std::string> folder_contents(const fs::path& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    found[name] = entry.is_regular_file() ? contents(entry.path()) : "(folder)";
  }
  return found;
}

}  // namespace kelvo::desktop::testing
