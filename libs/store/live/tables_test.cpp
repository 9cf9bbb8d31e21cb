/*
 * Writes rows of both Live tables through the described Insert and Update, reads them back through
 * Select and compares whole structs. Raw SQL then checks what the columns really hold, which a
 * round trip alone would not show.
 */
#include "store/live/tables.hpp"

#include "store/rows/described.hpp"
#include "store/testing/live_project.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::store::live::tables {
namespace {

using rows::described::Insert;
using rows::described::Select;
using rows::described::Update;
using testing::outcome;

using LiveTables = testing::LiveProject;

// Each value, NULL included, comes back as written, in the column's own storage class.
TEST_F(LiveTables, LogRowRoundTripsEveryColumn) {
  // The first row fills every stored column and the second leaves the optional ones empty. The
  // first lamport is 2^63 - 1, the greatest integer SQLite can store, though the field is
  // unsigned.
  const LogRow rows[] = {
      {.client_id = "c1",
       .lamport = 9'223'372'036'854'775'807U,
       .kind = "undo",
       .command_json = R"({"Batch":[]})",
       .inverse_json = R"({"Batch":[{"SetElement":{"id":"e1","value":null}}]})",
       .acknowledged = true,
       .local_history_seq = -4,
       .history_target = 3},
      {.client_id = "c2",
       .lamport = 1,
       .kind = "apply",
       .command_json = R"({"Batch":[]})",
       .inverse_json = std::nullopt,
       .acknowledged = false,
       .local_history_seq = std::nullopt,
       .history_target = std::nullopt},
  };
  const Insert<LogRow> insert;
  // newest_lamport is left out: its max() would make this a grouped read. It keeps its default 0
  // on both sides, so the whole-row comparison still holds.
  const Select<LogRow> select({"client_id", "lamport", "kind", "command_json", "inverse_json",
                               "acknowledged", "local_history_seq", "history_target"},
                              "WHERE project_id=?1 AND client_id=?2");
  for (const LogRow& row : rows) {
    SCOPED_TRACE(row.client_id);
    ASSERT_EQ(outcome(insert.run(connection(), "p1", row)), "ok");
    auto read = select.first(connection(), "p1", row.client_id);
    // Checks the result and then the optional inside it, as the next line dereferences both.
    ASSERT_TRUE(read && *read) << outcome(read);
    EXPECT_EQ(**read, row);
  }
  // The inner ORDER BY puts c1 before c2, so the expected text lists the filled row first.
  EXPECT_EQ(text("SELECT group_concat(typeof(inverse_json) || ' ' || typeof(acknowledged) || ' ' "
                 "|| acknowledged || ' ' || typeof(history_target), ', ') FROM "
                 "(SELECT * FROM op_log ORDER BY client_id)"),
            "text integer 1 integer, null integer 0 null");
}

TEST_F(LiveTables, EnrollmentRowRoundTripsEveryColumn) {
  const EnrollmentRow row{.live_id = "l1",
                          .endpoint = "https://live.invalid",
                          .client_id = "c1",
                          .lamport = 12,
                          .archived = true,
                          .attached = false,
                          .bootstrap_json = R"({"x":1})"};
  ASSERT_EQ(outcome(Insert<EnrollmentRow>().run(connection(), "p1", row)), "ok");
  // Filters by project alone, so the detached row is found. The computed fields are not selected
  // and stay at their defaults, as in `row`.
  const Select<EnrollmentRow> select(
      {"live_id", "endpoint", "client_id", "lamport", "archived", "attached", "bootstrap_json"},
      "WHERE project_id=?1");
  auto read = select.first(connection(), "p1");
  ASSERT_TRUE(read && *read) << outcome(read);
  EXPECT_EQ(**read, row);

  // Names one column, so the default row passed below writes NULL there and its lamport of 0 is
  // not used: the stored 12 remains.
  const Update<EnrollmentRow> clear({"bootstrap_json"}, "project_id=?1", 1);
  ASSERT_EQ(outcome(clear.run(connection(), EnrollmentRow{}, "p1")), "ok");
  EXPECT_EQ(text("SELECT typeof(bootstrap_json) || ' ' || lamport FROM sync_state"), "null 12");
}

}  // namespace
}  // namespace kelvo::store::live::tables
