#include "store/bundle/schema.hpp"

#include "store/sqlite/transaction.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

namespace kelvo::store::bundle {
namespace {

using testing::raw_connection;
using testing::run_sql;
using testing::TempDir;

TEST(SchemaInitialize, CreatesTheCurrentVersionWithOneDefaultProject) {
  const TempDir dir;
  const auto file = dir.path() / "new.sqlite";
  {
    auto connection = raw_connection(file);
    ASSERT_TRUE(initialize(connection, "p1", "Night Shoot"));
  }
  EXPECT_EQ(testing::integer_of(file, "PRAGMA user_version"), 12);
  EXPECT_EQ(testing::integer_of(file,
                                "SELECT count(*) FROM projects WHERE id = 'p1' AND title = 'Night "
                                "Shoot' AND prodco = '' AND region_preset = 'US' AND active_rev_id "
                                "IS NULL AND settings_json = '{}'"),
            1);
  EXPECT_EQ(testing::integer_of(file, "SELECT count(*) FROM projects"), 1);
}

TEST(SchemaInitialize, LeavesNothingWhenAStepFails) {
  const TempDir dir;
  const auto file = dir.path() / "new.sqlite";
  auto connection = raw_connection(file);
  run_sql(connection, "CREATE TABLE projects (x)");  // the first script cannot run
  EXPECT_FALSE(initialize(connection, "p1", "Film"));
  EXPECT_EQ(connection.query_integer("PRAGMA user_version").value_or(-1), 0);
  EXPECT_EQ(connection.query_integer("SELECT count(*) FROM sqlite_schema").value_or(-1), 1);
}

TEST(SchemaConstraints, RefuseWhatTheFileFormatForbids) {
  const TempDir dir;
  auto connection = raw_connection(dir.path() / "db.sqlite");
  ASSERT_TRUE(initialize(connection, "p1", "Film"));
  run_sql(connection, "PRAGMA foreign_keys = ON");
  run_sql(
      connection,
      "INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, "
      "location_text, day_night, synopsis, page_eighths, page_eighths_manual, status, "
      "blocks_json) VALUES ('s1', 'p1', '12a', 0, 'INT. HOUSE', 'Interior', 'HOUSE', 'Day', '', "
      "8, 0, 'Unchanged', '[]');"
      "INSERT INTO shots (id, project_id, scene_id, shot_code, sort_key, framing, angle, "
      "movement, camera_label, setup_mins, shoot_mins, status, notes) VALUES ('sh1', 'p1', "
      "'s1', 'A', 0, '', '', '', 'A', 0, 0, 'Planned', '')");

  const std::string scene =
      "INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, location_text, "
      "day_night, synopsis, page_eighths, page_eighths_manual, status, blocks_json) VALUES ";
  const std::string take =
      "INSERT INTO takes (id, shot_id, take_num, camera_roll, sound_roll, circled, duration_sec, "
      "notes, continuity_asset_ids_json, recorded_at) VALUES ";
  const std::string strip =
      "INSERT INTO strip_items (id, project_id, position, item_type, scene_id, banner_label) "
      "VALUES ";
  const std::string op =
      "INSERT INTO op_log (project_id, client_id, lamport, kind, command_json, history_target) "
      "VALUES ";
  struct Case {
    std::string sql;
    bool accepted;
  };
  const Case cases[] = {
      {scene + "('s2', 'p1', '12A', 1, 'H', 'Interior', 'L', 'Day', '', 8, 0, 'Unchanged', '[]')",
       false},
      {scene + "('s3', 'p1', NULL, 2, 'H', 'Interior', 'L', 'Day', '', 8, 0, 'Unchanged', '[]')",
       true},
      {scene + "('s4', 'p1', NULL, 3, 'H', 'Interior', 'L', 'Day', '', 8, 0, 'Unchanged', '[]')",
       true},
      {scene +
           "('s5', 'p1', '13', 'four', 'H', 'Interior', 'L', 'Day', '', 8, 0, 'Unchanged', '[]')",
       false},
      {take + "('t1', 'sh1', 0, 'A001', 'S001', 0, 0, '', '[]', '\"2024-01-01T00:00:00Z\"')",
       false},
      {take + "('t2', 'sh1', 1, 'A001', 'S001', 0, 0, '', 'not json', 'x')", true},
      {strip + "('st1', 'p1', 0, 'Scene', NULL, NULL)", false},
      {strip + "('st2', 'p1', 0, 'Banner', NULL, NULL)", false},
      {strip + "('st3', 'p1', 0, 'DayBreak', 's1', NULL)", false},
      {strip + "('st4', 'p1', 0, 'DayBreak', NULL, 'Lunch')", false},
      {strip + "('st5', 'p1', 0, 'DayBreak', NULL, NULL)", true},
      {"INSERT INTO boards (project_id, id, name, items_json) VALUES ('p1', 'b1', 'B', '[]')",
       false},
      {"INSERT INTO boards (project_id, id, name, items_json) VALUES ('p1', 'b2', 'B', '{}')",
       true},
      {op + "('p1', 'c1', 3, 'apply', '{}', 3)", false},
      {op + "('p1', 'c1', 3, 'apply', '{}', 4)", false},
      {op + "('p1', 'c1', 3, 'apply', '{}', 2)", true},
      {"INSERT INTO script_revisions (id, project_id, label, color, source_format) VALUES ('r1', "
       "'p1', 'Blue', '#00F', 'Pdf')",
       true},
      {"INSERT INTO elements (id, project_id, category, name, notes, metadata_json) VALUES ('e1', "
       "'nobody', 'Cast', 'Ann', '', '{}')",
       false},  // foreign key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(connection.execute_batch(c.sql).has_value(), c.accepted) << c.sql;
  }
}

TEST(SchemaMigrate, FromVersionNineKeepsRevisionsAndAdmitsPdf) {
  const TempDir dir;
  testing::write_old_bundle(dir.path(), 9);
  auto connection = raw_connection(dir.path() / "project.sqlite");
  run_sql(connection, "PRAGMA foreign_keys = ON");
  run_sql(connection,
          "INSERT INTO script_revisions (id, project_id, label, color, imported_at, source_format) "
          "VALUES ('r1', 'p1', 'White', '#FFF', '2023-05-01T10:00:00Z', 'Fdx');"
          "UPDATE projects SET active_rev_id = 'r1'");
  const std::string pdf =
      "INSERT INTO script_revisions (id, project_id, label, color, source_format) VALUES ('r2', "
      "'p1', 'Blue', '#00F', 'Pdf')";
  EXPECT_FALSE(connection.execute_batch(pdf));

  {
    auto transaction =
        sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Immediate);
    ASSERT_TRUE(transaction);
    ASSERT_TRUE(migrate(connection, 9));
    ASSERT_TRUE(transaction->commit());
  }
  EXPECT_EQ(connection.query_integer("PRAGMA user_version").value_or(-1), 12);
  EXPECT_EQ(connection.query_text("SELECT active_rev_id FROM projects").value_or(""), "r1");
  EXPECT_EQ(connection.query_text("SELECT imported_at FROM script_revisions").value_or(""),
            "2023-05-01T10:00:00Z");
  EXPECT_TRUE(connection.execute_batch(pdf));
  EXPECT_EQ(connection
                .query_integer("SELECT (SELECT count(*) FROM sqlite_temp_schema WHERE name = "
                               "'migration_active_revisions') + (SELECT count(*) FROM "
                               "sqlite_schema WHERE name = 'script_revisions_with_pdf')")
                .value_or(-1),
            0);
}

TEST(SchemaMigrate, FailedUpgradeRollsBackToTheOldVersion) {
  const TempDir dir;
  testing::write_old_bundle(dir.path(), 11);
  auto connection = raw_connection(dir.path() / "project.sqlite");
  run_sql(connection, "CREATE TABLE op_log (x)");  // script 12 cannot create it
  {
    auto transaction =
        sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Immediate);
    ASSERT_TRUE(transaction);
    EXPECT_FALSE(migrate(connection, 11));
  }
  EXPECT_EQ(connection.query_integer("PRAGMA user_version").value_or(-1), 11);
  EXPECT_EQ(connection.query_integer("SELECT count(*) FROM sqlite_schema WHERE name = 'sync_state'")
                .value_or(-1),
            0);
}

}  // namespace
}  // namespace kelvo::store::bundle
