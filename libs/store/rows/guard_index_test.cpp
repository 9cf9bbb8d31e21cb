/*
 * Drives the deletion guards over a database file and compares each answer, as text, with what the
 * rows say. A test writes rows with plain SQL and then asks a guard, which first brings the
 * reference index up to date and then looks the id up. The order of those steps decides what is
 * tested: a row written after a guard call reaches the index through the triggers, while one
 * written before the first call, or by the second connection, is found only by a rebuild.
 */
#include "store/rows/guard_index.hpp"

#include "store/bundle/bundle.hpp"
#include "store/bundle/database_files.hpp"
#include "store/rows/guards.hpp"
#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store {
namespace {

using testing::outcome;
using testing::run_sql;

// Project "p1" with shoot day d1 and project "p2" with shoot day d2, in a
// file that a second connection, `elsewhere`, also writes.
class GuardIndex : public ::testing::Test {
 protected:
  GuardIndex() {
    auto created = bundle::Bundle::create(dir_.path() / "film", "p1", "Film");
    // The ASSERT macros of GoogleTest cannot be used in a constructor, so a bundle that fails to
    // open ends the run here.
    if (!created) std::abort();
    bundle_.emplace(std::move(*created));
    elsewhere.emplace(testing::raw_connection(dir_.path() / "film" / bundle::database_file));
    run_sql(c(), R"(INSERT INTO projects (id, title) VALUES ('p2', 'Other');
      INSERT INTO shoot_days (id, project_id, day_num, shoot_date, weather_json)
        VALUES ('d1', 'p1', 1, '2025-03-14', 'null'), ('d2', 'p2', 1, '2025-03-14', 'null'))");
  }

  sqlite::Connection& c() { return bundle_->connection(); }

  // Asks on behalf of p1 only; a check for p2 has to call ensure_unreferenced itself. The result
  // is "ok" or the text of the refusal.
  std::string guard(std::string_view table, std::string_view id) {
    return outcome(rows::guards::ensure_unreferenced(c(), "p1", table, id));
  }

  // Call sheet `id` of shoot day `day` with `column` set to the SQL literal `value`.
  static std::string sheet(std::string_view id, std::string_view day, std::string_view column,
                           std::string_view value) {
    // The value goes into the SQL as it stands, so callers bring their own quotes: "'L1'" for a
    // text, R"('{"e1":{}}')" for a JSON document.
    return fmt::format(
        "INSERT INTO call_sheets (id, shoot_day_id, version, {}) VALUES ('{}', '{}', 1, {})",
        column, id, day, value);
  }

  // Makes the index untrusted: a commit by another connection.
  void commit_elsewhere() { run_sql(*elsewhere, "UPDATE projects SET title = title"); }

  std::optional<sqlite::Connection> elsewhere;

 private:
  testing::TempDir dir_;
  std::optional<bundle::Bundle> bundle_;
};

std::string linked(std::string_view id) {
  return to_string(Error{Error::LinkedCallSheetId{std::string(id)}});
}

// Each answer is checked as the triggers keep it and again as a rebuild
// reads it from the rows.
TEST_F(GuardIndex, AnswersAsTheRowsSayHoweverTheyAreWritten) {
  struct Case {
    std::string_view what;
    std::string row;  // SQL that writes the referencing row
    std::string_view table;
    std::string_view id;
    std::string expected;
  };
  const std::string cast_only = testing::refused(Refusal::CastElementOnPeople);
  // The index keeps the kind of each key. '["x"]' yields the integer 0, which does not equal the
  // text id '0', while '{"0":{}}' yields the text '0' and refuses. Rows of p2 are indexed as well;
  // it is the project condition of the lookup that leaves them out.
  const Case cases[] = {
      {"a cast key", sheet("cs", "d1", "cast_overrides_json", R"('{"e1":{}}')"), "elements", "e1",
       linked("e1")},
      {"a cast key in escapes",
       sheet("cs", "d1", "cast_overrides_json", R"('{"\u0065\u0031":{}}')"), "elements", "e1",
       linked("e1")},
      {"a background key in escapes",
       sheet("cs", "d1", "background_calls_json", R"('{"e\u0031":{},"x":{}}')"), "elements", "e1",
       linked("e1")},
      {"a crew key in escapes", sheet("cs", "d1", "crew_overrides_json", R"('{"p\u00651":{}}')"),
       "people", "pe1", linked("pe1")},
      {"keys that merely contain the id",
       sheet("cs", "d1", "cast_overrides_json", R"('{"e10":{},"xe1":{}}')"), "elements", "e1",
       "ok"},
      {"an array where an object belongs", sheet("cs", "d1", "cast_overrides_json", R"('["e1"]')"),
       "elements", "e1", "ok"},
      {"an array index equal to the id's text",
       sheet("cs", "d1", "cast_overrides_json", R"('["x"]')"), "elements", "0", "ok"},
      {"a key that is the id's text", sheet("cs", "d1", "cast_overrides_json", R"('{"0":{}}')"),
       "elements", "0", linked("0")},
      {"an object inside an array", sheet("cs", "d1", "crew_overrides_json", R"('[{"pe1":{}}]')"),
       "people", "pe1", "ok"},
      {"a second location", sheet("cs", "d1", "second_location_id", "'L1'"), "locations", "L1",
       linked("L1")},
      {"a sheet of another project", sheet("cs", "d2", "cast_overrides_json", R"('{"e1":{}}')"),
       "elements", "e1", "ok"},
      {"an empty object", sheet("cs", "d1", "cast_overrides_json", "'{}'"), "elements", "e1", "ok"},
      {"a person cast as the element",
       "INSERT INTO people (id, project_id, dept, role, name, cast_element_id) "
       "VALUES ('pe', 'p1', 'Cast', 'Lead', 'Sam', 'e1')",
       "elements", "e1", cast_only},
      {"a person of another project",
       "INSERT INTO people (id, project_id, dept, role, name, cast_element_id) "
       "VALUES ('pe', 'p2', 'Cast', 'Lead', 'Sam', 'e1')",
       "elements", "e1", "ok"},
  };
  for (const Case& k : cases) {
    run_sql(c(), "DELETE FROM call_sheets; DELETE FROM people");
    // Besides checking that the previous case left nothing behind, this call makes sure the
    // triggers exist before the row is written. Without it the first case would be answered by a
    // rebuild both times.
    EXPECT_EQ(guard(k.table, k.id), "ok") << k.what << ", before";
    run_sql(c(), k.row);
    EXPECT_EQ(guard(k.table, k.id), k.expected) << k.what << ", kept by the triggers";
    commit_elsewhere();
    EXPECT_EQ(guard(k.table, k.id), k.expected) << k.what << ", rebuilt";
  }
}

TEST_F(GuardIndex, CallSheetsRefuseBeforePeople) {
  run_sql(c(), sheet("cs", "d1", "cast_overrides_json", R"('{"e1":{}}')") +
                   "; INSERT INTO people (id, project_id, dept, role, name, cast_element_id) "
                   "VALUES ('pe', 'p1', 'Cast', 'Lead', 'Sam', 'e1')");
  // Both rows name e1. The call sheet pass stands before the people pass, and the first pass that
  // finds the id gives the refusal.
  EXPECT_EQ(guard("elements", "e1"), linked("e1"));
  run_sql(c(), "DELETE FROM call_sheets");
  EXPECT_EQ(guard("elements", "e1"), testing::refused(Refusal::CastElementOnPeople));
}

TEST_F(GuardIndex, RewrittenRowsAnswerWithWhatTheyNowHold) {
  // No guard has run yet, so this row enters the index through the first build, not a trigger.
  run_sql(c(), sheet("cs", "d1", "cast_overrides_json", R"('{"e1":{}}')"));
  EXPECT_EQ(guard("elements", "e1"), linked("e1"));
  run_sql(c(), R"(UPDATE call_sheets SET cast_overrides_json = '{"e2":{}}')");
  EXPECT_EQ(guard("elements", "e1"), "ok");
  EXPECT_EQ(guard("elements", "e2"), linked("e2"));
  // REPLACE deletes the old row without firing the delete trigger.
  run_sql(c(),
          "INSERT OR REPLACE INTO call_sheets (id, shoot_day_id, version) "
          "VALUES ('cs', 'd1', 1)");
  EXPECT_EQ(guard("elements", "e2"), "ok");
  run_sql(c(), "DELETE FROM call_sheets; " + sheet("cs", "d1", "cast_overrides_json", "'{}'"));
  EXPECT_EQ(guard("elements", "e2"), "ok");
  run_sql(c(), R"(UPDATE call_sheets SET cast_overrides_json = '{"e3":{}}')");
  // The owner column is not among those the update trigger watches, so the e3 entry stays. The
  // lookup reads the owner through the live row, finds p2, and so answers "ok" for p1.
  run_sql(c(), "UPDATE call_sheets SET shoot_day_id = 'd2'");
  EXPECT_EQ(guard("elements", "e3"), "ok");
  run_sql(c(), "DELETE FROM call_sheets");
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), "p2", "elements", "e3")), "ok");

  // Neither renumbered rowids nor a new id lose an entry.
  run_sql(c(), sheet("cs0", "d2", "cast_overrides_json", "'{}'") + "; " +
                   sheet("cs1", "d1", "cast_overrides_json", R"('{"e4":{}}')") +
                   "; DELETE FROM call_sheets WHERE id = 'cs0'; VACUUM");
  // Deleting cs0 leaves a gap before cs1 that VACUUM may close by renumbering. The entry names its
  // row by the text id cs1, so the join still finds it.
  EXPECT_EQ(guard("elements", "e4"), linked("e4"));
  // The id column is watched too: the trigger clears the entries of cs1 and fills them again for
  // cs2. An entry left under cs1 would join no row, and the guard would miss the reference.
  run_sql(c(), "UPDATE call_sheets SET id = 'cs2' WHERE id = 'cs1'");
  EXPECT_EQ(guard("elements", "e4"), linked("e4"));
}

TEST_F(GuardIndex, SeesWhatAnotherConnectionCommitted) {
  EXPECT_EQ(guard("elements", "e1"), "ok");
  // TEMP triggers fire only for their own connection, so this write leaves no entry; the changed
  // data_version is what makes the next guard rebuild.
  run_sql(*elsewhere, sheet("cs", "d1", "cast_overrides_json", R"('{"e1":{}}')"));
  EXPECT_EQ(guard("elements", "e1"), linked("e1"));
  run_sql(*elsewhere, "DELETE FROM call_sheets");
  EXPECT_EQ(guard("elements", "e1"), "ok");
}

TEST_F(GuardIndex, ForgetsWhatARollbackTookBack) {
  // The first use, which makes the index and its triggers, is rolled back.
  run_sql(c(), "BEGIN");
  EXPECT_EQ(guard("elements", "e1"), "ok");
  run_sql(c(), sheet("cs", "d1", "cast_overrides_json", R"('{"e1":{}}')"));
  EXPECT_EQ(guard("elements", "e1"), linked("e1"));
  run_sql(c(), "ROLLBACK");
  // The rollback removed the TEMP tables as well, so the check query cannot compile, which counts
  // as a rebuild being due.
  EXPECT_EQ(guard("elements", "e1"), "ok");
  run_sql(c(), sheet("cs", "d1", "cast_overrides_json", R"('{"e2":{}}')"));
  EXPECT_EQ(guard("elements", "e2"), linked("e2"));

  run_sql(c(), "BEGIN; DELETE FROM call_sheets; " +
                   sheet("cs1", "d1", "crew_overrides_json", R"('{"pe1":{}}')"));
  // The index was made outside this transaction, so the rollback below undoes only the entries:
  // pe1 goes and e2 returns.
  EXPECT_EQ(guard("people", "pe1"), linked("pe1"));
  EXPECT_EQ(guard("elements", "e2"), "ok");
  run_sql(c(), "ROLLBACK");
  EXPECT_EQ(guard("people", "pe1"), "ok");
  EXPECT_EQ(guard("elements", "e2"), linked("e2"));
}

TEST_F(GuardIndex, TriggersDroppedWithTheirTableAreMadeAgain) {
  EXPECT_EQ(guard("elements", "e1"), "ok");
  // The triggers follow the renamed table and are dropped with it, so the new call_sheets has none
  // and the insert below goes unrecorded. The guard then counts fewer TEMP objects than it expects
  // and rebuilds, which reads the row and makes the triggers again.
  run_sql(c(), R"(ALTER TABLE call_sheets RENAME TO old_sheets;
    CREATE TABLE call_sheets AS SELECT * FROM old_sheets;
    DROP TABLE old_sheets)");
  run_sql(c(), sheet("cs", "d1", "cast_overrides_json", R"('{"e1":{}}')"));
  EXPECT_EQ(guard("elements", "e1"), linked("e1"));
  run_sql(c(), "DELETE FROM call_sheets");
  EXPECT_EQ(guard("elements", "e1"), "ok");
}

}  // namespace
}  // namespace kelvo::store
