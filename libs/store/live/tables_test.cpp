#include "store/live/tables.hpp"

#include "store/live/described.hpp"
#include "store/testing/live_project.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::store::live::tables {
namespace {

using described::Insert;
using described::Select;
using described::Update;
using testing::outcome;

class LiveTables : public testing::LiveProject {
 protected:
  // The columns the schema gives `table`.
  std::set<std::string> schema_columns(std::string_view table) {
    return split(text(std::string("SELECT group_concat(name, ' ') FROM pragma_table_info('") +
                      std::string(table) + "')"));
  }

  static std::set<std::string> split(const std::string& names) {
    std::set<std::string> out;
    std::size_t at = 0;
    while (at < names.size()) {
      const std::size_t end = std::min(names.find(' ', at), names.size());
      out.emplace(names.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
};

// A column missing from the description would be left at its default by every insert; one the
// schema lacks fails only when first written.
TEST_F(LiveTables, DescriptionsWriteEveryColumnOfTheSchema) {
  for (const rows::Table* table : {&log_table, &enrollment_table}) {
    SCOPED_TRACE(table->name);
    std::set<std::string> described{std::string(table->project)};
    for (const rows::Column& column : table->columns) {
      if (column.use == rows::Use::Both) described.emplace(column.column);
    }
    EXPECT_EQ(described, schema_columns(table->name));
  }
}

// Each value, NULL included, comes back as written, in the column's own storage class.
TEST_F(LiveTables, LogRowRoundTripsEveryColumn) {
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
  const Insert<LogRow> insert(log_table);
  const Select<LogRow> select(log_table,
                              {"client_id", "lamport", "kind", "command_json", "inverse_json",
                               "acknowledged", "local_history_seq", "history_target"},
                              "WHERE project_id=?1 AND client_id=?2");
  for (const LogRow& row : rows) {
    SCOPED_TRACE(row.client_id);
    ASSERT_EQ(outcome(insert.run(connection(), "p1", row)), "ok");
    auto read = select.first(connection(), "p1", row.client_id);
    ASSERT_TRUE(read && *read) << outcome(read);
    EXPECT_EQ(**read, row);
  }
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
  ASSERT_EQ(outcome(Insert<EnrollmentRow>(enrollment_table).run(connection(), "p1", row)), "ok");
  const Select<EnrollmentRow> select(
      enrollment_table,
      {"live_id", "endpoint", "client_id", "lamport", "archived", "attached", "bootstrap_json"},
      "WHERE project_id=?1");
  auto read = select.first(connection(), "p1");
  ASSERT_TRUE(read && *read) << outcome(read);
  EXPECT_EQ(**read, row);

  const Update<EnrollmentRow> clear(enrollment_table, {"bootstrap_json"}, "project_id=?1", 1);
  ASSERT_EQ(outcome(clear.run(connection(), EnrollmentRow{}, "p1")), "ok");
  EXPECT_EQ(text("SELECT typeof(bootstrap_json) || ' ' || lamport FROM sync_state"), "null 12");
}

}  // namespace
}  // namespace kelvo::store::live::tables
