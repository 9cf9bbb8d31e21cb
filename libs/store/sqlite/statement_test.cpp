/*
 * Checks, through a real in-memory database, that reusing cached statements cannot be noticed by
 * callers. The tests prepare the same text again after a drop or while the first is still in use,
 * then look at the rows, at the number of live SQLite statements or at whether a table can be
 * dropped. Inner scopes matter, as their end is what hands a statement back.
 */
#include "store/sqlite/connection.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

namespace kelvo::store::sqlite {
namespace {

Connection memory() {
  auto connection = Connection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  // ASSERT macros need a function returning void, so a failed open aborts instead.
  if (!connection) std::abort();
  return std::move(*connection);
}

std::optional<std::int64_t> first_value(Statement& statement) {
  auto row = statement.step();
  // No row, an error and NULL all become nullopt, so a comparison with a number fails for each.
  if (!row || !*row) return std::nullopt;
  auto value = statement.optional_integer(0);
  return value ? *value : std::nullopt;
}

TEST(StatementCache, ReusedStatementStartsFromItsFirstRowWithoutBindings) {
  Connection connection = memory();
  ASSERT_TRUE(
      connection.execute_batch("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2)"));
  constexpr std::string_view sql = "SELECT v + coalesce(?1, 0) FROM t ORDER BY v";
  {
    auto statement = connection.prepare(sql);
    ASSERT_TRUE(statement);
    ASSERT_TRUE(statement->bind_all(std::int64_t{10}));
    EXPECT_EQ(first_value(*statement), 11);  // left mid-way through its rows
  }
  auto again = connection.prepare(sql);
  ASSERT_TRUE(again);
  // With ?1 unbound, coalesce gives 0 and the first row is 1. A leftover binding would give 11,
  // and without the reset as well the next row would give 12.
  EXPECT_EQ(first_value(*again), 1);
}

TEST(StatementCache, SameTextPreparedTwiceAtOnceGivesTwoStatements) {
  Connection connection = memory();
  auto outer = connection.prepare("SELECT ?1");
  auto inner = connection.prepare("SELECT ?1");
  ASSERT_TRUE(outer && inner);
  ASSERT_TRUE(outer->bind_all(std::int64_t{1}));
  ASSERT_TRUE(inner->bind_all(std::int64_t{2}));
  EXPECT_EQ(first_value(*inner), 2);
  // Had both shared one statement, the later binding of 2 would have replaced this 1.
  EXPECT_EQ(first_value(*outer), 1);
}

int live_statements(const Connection& connection) {
  int count = 0;
  // SQLite lists each statement not yet finalised, so idle ones in the cache count as well.
  for (sqlite3_stmt* s = sqlite3_next_stmt(connection.handle(), nullptr); s != nullptr;
       s = sqlite3_next_stmt(connection.handle(), s)) {
    ++count;
  }
  return count;
}

TEST(StatementCache, KeepsOneStatementPerTextAndNoMoreThanItsCapacity) {
  Connection connection = memory();
  {
    auto outer = connection.prepare("SELECT 1");
    auto inner = connection.prepare("SELECT 1");
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(live_statements(connection), 2);
  }
  EXPECT_EQ(live_statements(connection), 1);  // the second one was finalised
  ASSERT_TRUE(connection.prepare("SELECT 1"));
  EXPECT_EQ(live_statements(connection), 1);

  // These are 257 new texts, "SELECT 2" to "SELECT 258". "SELECT 1" already fills a slot, so 255
  // are kept and the last two are finalised.
  for (std::size_t i = 0; i <= StatementCache::capacity; ++i) {
    ASSERT_TRUE(connection.prepare("SELECT " + std::to_string(i + 2)));
  }
  EXPECT_EQ(live_statements(connection), static_cast<int>(StatementCache::capacity));
}

TEST(StatementCache, KeptStatementHoldsNoLockAfterItWasDropped) {
  Connection connection = memory();
  ASSERT_TRUE(
      connection.execute_batch("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2)"));
  {
    auto reading = connection.prepare("SELECT v FROM t");
    ASSERT_TRUE(reading);
    // One step of two rows leaves the read unfinished when the scope ends.
    ASSERT_TRUE(reading->step());
  }
  // A pending read would keep the table from being dropped.
  EXPECT_TRUE(connection.execute_batch("DROP TABLE t"));
}

}  // namespace
}  // namespace kelvo::store::sqlite
