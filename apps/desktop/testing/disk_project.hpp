// Test support: a project bundle on disk in a fresh temporary folder, and a
// look at its database after the application has let it go, so nothing in
// memory can make a test pass.
#pragma once

#include "desktop/testing/test_app.hpp"
#include "store/bundle/database_files.hpp"
#include "store/sqlite/connection.hpp"
#include "store/testing/temp_dir.hpp"

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvo::desktop::testing {

struct DiskProject {
  store::testing::TempDir dir;
  std::filesystem::path folder = dir.path() / "film.kelvo";

  DiskProject() { make_bundle(folder); }

  // The one text answer of `sql` on the closed bundle's database, or what
  // went wrong.
  [[nodiscard]] std::string query_text(std::string_view sql) const {
    auto db = store::sqlite::Connection::open((folder / store::bundle::database_file).string(),
                                              SQLITE_OPEN_READONLY);
    if (!db) return "cannot open the database";
    auto text = db->query_text(sql);
    return text ? *text : "cannot read: " + std::string(sql);
  }

  // Runs `sql` on the database while no app holds it, for states no
  // interface command can make; false when it fails.
  [[nodiscard]] bool run_sql(std::string_view sql) const {
    auto db = store::sqlite::Connection::open((folder / store::bundle::database_file).string(),
                                              SQLITE_OPEN_READWRITE);
    return db && db->execute_batch(sql).has_value();
  }
};

}  // namespace kelvo::desktop::testing
