#include "store/bundle/schema_copy.hpp"

#include "store/bundle/schema.hpp"
#include "store/testing/fixtures.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace kelvo::store::bundle {
namespace {

using testing::run_sql;

constexpr std::string_view whole_schema =
    "SELECT group_concat(type || ' ' || name || ': ' || coalesce(sql, ''), char(10)) FROM "
    "(SELECT * FROM sqlite_schema ORDER BY type, name)";
constexpr std::string_view default_project =
    "SELECT count(*) FROM projects WHERE id = 'p1' AND title = 'Night Shoot' AND prodco = '' AND "
    "region_preset = 'US' AND active_rev_id IS NULL AND settings_json = '{}'";

sqlite::Connection memory() { return testing::raw_connection(":memory:"); }

TEST(SchemaCopy, MatchesTheSchemaTheScriptsBuild) {
  auto scripted = memory();
  ASSERT_TRUE(initialize(scripted, "p1", "Night Shoot"));
  auto copied = memory();
  ASSERT_TRUE(initialize_in_memory(copied, "p1", "Night Shoot"));

  EXPECT_EQ(copied.query_text(whole_schema).value_or("?"),
            scripted.query_text(whole_schema).value_or("!"));
  EXPECT_EQ(copied.query_integer("PRAGMA user_version").value_or(-1), schema_version);
  EXPECT_EQ(copied.query_integer(default_project).value_or(-1), 1);
  EXPECT_EQ(copied.query_integer("SELECT count(*) FROM projects").value_or(-1), 1);
}

// A change to one copy, its schema included, reaches neither the shared
// schema nor any later copy.
TEST(SchemaCopy, CopiesStayIndependent) {
  auto first = memory();
  ASSERT_TRUE(initialize_in_memory(first, "p1", "Night Shoot"));
  run_sql(first, "CREATE TABLE scratch (x); INSERT INTO projects(id, title) VALUES ('p2', 'B')");

  auto second = memory();
  ASSERT_TRUE(initialize_in_memory(second, "p3", "Day Shoot"));
  EXPECT_EQ(second.query_integer("SELECT count(*) FROM sqlite_schema WHERE name = 'scratch'")
                .value_or(-1),
            0);
  EXPECT_EQ(second.query_text("SELECT group_concat(id) FROM projects").value_or(""), "p3");
}

TEST(SchemaCopy, ServesManyThreadsAtOnce) {
  constexpr int threads = 8;
  std::vector<int> made(threads, 0);
  {
    std::vector<std::jthread> workers;
    for (int i = 0; i < threads; ++i) {
      workers.emplace_back([&made, i] {
        for (int round = 0; round < 20; ++round) {
          auto connection =
              sqlite::Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
          if (connection && initialize_in_memory(*connection, "p1", "Night Shoot") &&
              connection->query_integer("SELECT count(*) FROM projects").value_or(0) == 1)
            ++made[i];
        }
      });
    }
  }
  for (int i = 0; i < threads; ++i) EXPECT_EQ(made[i], 20) << "thread " << i;
}

}  // namespace
}  // namespace kelvo::store::bundle
