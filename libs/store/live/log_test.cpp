/*
 * Runs edits, undos and redos through the executor and compares the log, the clock and the
 * elements after each step, then reads planted rows back through operations. The first half
 * establishes which changes are logged, which operation each undo or redo names as its target, and
 * what happens when the clock runs out. The second half covers order, cursor, paging and bad rows,
 * and asks SQLite for the query plans of the two reads. Those plans can be found only after the
 * reads have run on the same connection.
 */
#include "store/live/log.hpp"

#include "core/json/json.hpp"
#include "store/testing/live_project.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace kelvo::store::live::log {
namespace {

using testing::element;
using testing::outcome;

class OperationLog : public testing::LiveProject {};

// Which executor call a case makes; its command is used by Apply alone.
enum class Step : std::uint8_t { Apply, Undo, Redo };

// History seq 1 is the attach, never logged.
TEST_F(OperationLog, EveryChangeOfAnActiveProjectIsOneOperation) {
  attach();
  // Two levels deep, so that the log's flattening has something to do: e2 and e3 sit in an inner
  // batch, e4 beside it.
  const Command nested{
      command::Batch{.commands = {
                         command::Batch{.commands = {element("e2", "CUP"), element("e3", "HAT")}},
                         element("e4", "MUG"),
                     }}};
  struct Case {
    std::string_view name;
    Step step;
    Command command;
    std::string rows;   // the log after the step
    std::string names;  // the elements after the step
  };
  // The cases run in sequence on one project, each building on the log of those before. A row
  // reads time, kind, target, history entry: "3 undo 2 3 0" is the operation at time 3, undoing
  // the one at 2, for entry 3. A redo names the undo it reverses (4 targets 3) and the next undo
  // names that redo (5 targets 4), not the original edit.
  const Case cases[] = {
      {"edit", Step::Apply, element("e1", "LAMP"), "1 apply - 2 0", "LAMP"},
      {"nested batch", Step::Apply, nested, "1 apply - 2 0, 2 apply - 3 0", "LAMP,CUP,HAT,MUG"},
      {"undo", Step::Undo, {}, "1 apply - 2 0, 2 apply - 3 0, 3 undo 2 3 0", "LAMP"},
      {"redo",
       Step::Redo,
       {},
       "1 apply - 2 0, 2 apply - 3 0, 3 undo 2 3 0, 4 redo 3 3 0",
       "LAMP,CUP,HAT,MUG"},
      {"undo of the redo",
       Step::Undo,
       {},
       "1 apply - 2 0, 2 apply - 3 0, 3 undo 2 3 0, 4 redo 3 3 0, 5 undo 4 3 0",
       "LAMP"},
      {"undo of the first edit",
       Step::Undo,
       {},
       "1 apply - 2 0, 2 apply - 3 0, 3 undo 2 3 0, 4 redo 3 3 0, 5 undo 4 3 0, 6 undo 1 2 0",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    switch (c.step) {
      case Step::Apply:
        ASSERT_EQ(apply(c.command), "ok");
        break;
      case Step::Undo:
        ASSERT_EQ(outcome(executor().undo()), "ok");
        break;
      case Step::Redo:
        ASSERT_EQ(outcome(executor().redo()), "ok");
        break;
    }
    EXPECT_EQ(log_rows(), c.rows);
    EXPECT_EQ(names(), c.names);
    // The stored clock must equal the newest logged time after every step, or the next operation
    // would reuse or skip one.
    EXPECT_EQ(clock(), count("SELECT max(lamport) FROM op_log"));
  }
  // Batches are logged flat, their inverses too.
  const auto flat = [](std::vector<Command> members) {
    return json::to_text(Command{command::Batch{.commands = std::move(members)}});
  };
  EXPECT_EQ(text("SELECT command_json FROM op_log WHERE lamport = 2"),
            flat({element("e2", "CUP"), element("e3", "HAT"), element("e4", "MUG")}));
  // The undo ran exactly the inverse stored with its target, so the two texts are identical.
  EXPECT_EQ(text("SELECT inverse_json FROM op_log WHERE lamport = 2"),
            text("SELECT command_json FROM op_log WHERE lamport = 3"));
  const auto inverse =
      json::from_text<Command>(text("SELECT inverse_json FROM op_log WHERE lamport = 2"));
  ASSERT_TRUE(inverse);
  // One inverse member for each of e2, e3 and e4, at the top level of the batch.
  EXPECT_EQ(std::get<command::Batch>(*inverse).commands.size(), 3U);
  for (const Command& member : std::get<command::Batch>(*inverse).commands) {
    EXPECT_FALSE(std::holds_alternative<command::Batch>(member)) << json::to_text(*inverse);
  }
  // Undoing the attach detaches: neither it nor its redo is logged, and the
  // redo of the first edit after it compensates the undo of that edit.
  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_EQ(count("SELECT attached FROM sync_state"), 0);
  // The first redo attaches again and is not logged; the second repeats the edit of e1. The newest
  // operation of that entry is the undo at time 6, so the redo is logged at 7 with target 6.
  ASSERT_EQ(outcome(executor().redo()), "ok");
  ASSERT_EQ(outcome(executor().redo()), "ok");
  EXPECT_EQ(log_rows(),
            "1 apply - 2 0, 2 apply - 3 0, 3 undo 2 3 0, 4 redo 3 3 0, 5 undo 4 3 0, 6 undo 1 2 0, "
            "7 redo 6 2 0");
  EXPECT_EQ(names(), "LAMP");
}

TEST_F(OperationLog, OnlyAnActiveEnrollmentLogs) {
  struct Case {
    std::string_view name;
    std::vector<Command> enrollment;  // applied first
    // Three when logging is on: the edit, its undo and its redo. Zero otherwise, although all
    // three steps still have to change the elements.
    std::int64_t logged;
  };
  const LiveEnrollment ids{.live_id = "p1", .endpoint = "https://live.invalid", .client_id = "c1"};
  LiveEnrollment archived = ids;
  archived.archive_local = true;
  const Command attach{command::SetLiveEnrollment{.value = ids}};
  const Command archive{command::SetLiveEnrollment{.value = archived}};
  // An enrollment command without a value takes the project out of Live.
  const Command detach{command::SetLiveEnrollment{}};
  const Case cases[] = {
      {"none", {}, 0},
      {"active", {attach}, 3},
      {"archived", {attach, archive}, 0},
      {"detached", {attach, detach}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case needs a new project, since enrollment, clock and history would otherwise carry
    // over.
    fresh();
    for (const Command& command : c.enrollment) ASSERT_EQ(apply(command), "ok");
    const std::int64_t clock_before = clock();
    ASSERT_EQ(apply(element("e1", "LAMP")), "ok");
    ASSERT_EQ(outcome(executor().undo()), "ok");
    EXPECT_EQ(names(), "");
    ASSERT_EQ(outcome(executor().redo()), "ok");
    EXPECT_EQ(names(), "LAMP");
    EXPECT_EQ(count("SELECT count(*) FROM op_log"), c.logged);
    // A new enrollment counts from 0, so three operations leave the clock at 3. Where nothing is
    // logged the clock must not have moved either.
    EXPECT_EQ(clock(), c.logged > 0 ? c.logged : clock_before);
  }
}

TEST_F(OperationLog, ClockAtItsBoundLogsOnceThenRefusesTheEdit) {
  attach();
  // One below the largest signed 64-bit integer, so exactly one more operation has a time to take.
  run("UPDATE sync_state SET lamport = 9223372036854775806");
  ASSERT_EQ(apply(element("e1", "LAMP")), "ok");
  EXPECT_EQ(text("SELECT CAST(lamport AS TEXT) FROM op_log"), "9223372036854775807");
  EXPECT_EQ(text("SELECT CAST(lamport AS TEXT) FROM sync_state"), "9223372036854775807");
  const std::int64_t history = count("SELECT count(*) FROM undo_log");
  EXPECT_EQ(apply(element("e2", "CUP")), testing::refused(Refusal::LiveClockExhausted));
  // An undo is an operation too and needs a time of its own, so it is refused like the edit.
  // Neither attempt may leave a trace in the elements, the history or the log.
  EXPECT_EQ(outcome(executor().undo()), testing::refused(Refusal::LiveClockExhausted));
  EXPECT_EQ(names(), "LAMP");
  EXPECT_EQ(count("SELECT count(*) FROM undo_log"), history);
  EXPECT_EQ(count("SELECT count(*) FROM undo_log WHERE undone = 1"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM op_log"), 1);
}

constexpr std::string_view removal = R"({"SetElement":{"id":"e1","value":null}})";

class OperationsRead : public testing::LiveProject {
 protected:
  // A row as the merge writes one (client "a" as if made here).
  void add(std::int64_t lamport, std::string_view client, bool acknowledged,
           std::string_view command = removal) {
    // Every row is an undo of the time just before it, except at time 1, where the target stays
    // NULL. Client "a" gets history entry 9 as a local row would; the others get NULL, which marks
    // a row as received.
    ASSERT_TRUE(connection().execute(
        "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json,"
        "acknowledged,local_history_seq,history_target) VALUES('p1',?1,?2,'undo',?3,NULL,?4,?5,?6)",
        client, lamport, command, acknowledged ? 1 : 0,
        client == "a" ? std::optional<int>{9} : std::nullopt,
        lamport > 1 ? std::optional<std::int64_t>{lamport - 1} : std::nullopt));
  }
  // Gives each row as time and client, such as "7b", so that a whole result can be compared as one
  // string; a failed read gives the error text.
  std::string read(bool only_unacknowledged, std::optional<Cursor> cursor) {
    auto rows = operations(connection(), "p1", only_unacknowledged, cursor);
    if (!rows) return to_string(rows.error());
    std::string out;
    for (const Stored& row : *rows) {
      if (!out.empty()) out += ", ";
      out += std::to_string(row.operation.lamport) + row.operation.client_id;
    }
    return out;
  }
  // The query plan of the statement the connection keeps prepared whose text holds `fragment`.
  std::string plan_of(std::string_view fragment) {
    sqlite3* handle = connection().handle();
    // Starting from null, SQLite hands out the connection's prepared statements one after another.
    // The read under test must have run before, otherwise its statement is not among them.
    for (sqlite3_stmt* kept = sqlite3_next_stmt(handle, nullptr); kept != nullptr;
         kept = sqlite3_next_stmt(handle, kept)) {
      const std::string sql = sqlite3_sql(kept);
      if (sql.find(fragment) == std::string::npos) continue;
      // The plan is taken from the very text the connection holds, not from a copy in the test
      // that could drift from it. Column 3 of EXPLAIN QUERY PLAN holds the description.
      auto plan = connection().prepare("EXPLAIN QUERY PLAN " + sql);
      if (!plan) return "error: " + plan.error().message;
      std::string out;
      while (plan->step().value_or(false)) out += plan->text(3).value_or("?") + "; ";
      return out;
    }
    return "no statement holds " + std::string(fragment);
  }
};

TEST_F(OperationsRead, StartsAtTheCursorInLiveOrder) {
  attach();
  // Added out of order on purpose, so the sequence that comes back is the query's doing. Client
  // "B" must precede "a" because ids compare by bytes, and capitals have the lower values.
  add(8, "a", false);
  add(7, "c", true);
  add(7, "b", false);
  add(7, "a", false);
  add(6, "z", true);
  add(7, "B", false);
  struct Case {
    std::string_view name;
    bool only_unacknowledged;
    std::optional<Cursor> cursor;
    std::string rows;
  };
  const Case cases[] = {
      {"everything", false, std::nullopt, "6z, 7B, 7a, 7b, 7c, 8a"},
      {"from (7, b)", false, Cursor{.lamport = 7, .client_id = "b"}, "7b, 7c, 8a"},
      {"unacknowledged from (7, b)", true, Cursor{.lamport = 7, .client_id = "b"}, "7b, 8a"},
      {"unacknowledged", true, std::nullopt, "7B, 7a, 7b, 8a"},
      {"past every row", false, Cursor{.lamport = 9, .client_id = ""}, ""},
      {"past the clock's bound", false, Cursor{.lamport = max_lamport + 1, .client_id = ""}, ""},
  };
  // The cursor (7, "b") includes its own row and skips "7a" and "7B", which share its time but
  // sort earlier. A time one past max_lamport does not fit SQLite's integer and must give an empty
  // list rather than wrap to a negative bound.
  for (const Case& c : cases) EXPECT_EQ(read(c.only_unacknowledged, c.cursor), c.rows) << c.name;
  // A database opened read-only may lack the index that only speeds the page.
  run("DROP INDEX op_log_unacknowledged");
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.only_unacknowledged, c.cursor), c.rows) << c.name << " without the index";
  }

  // The cursor sits on the last row, so exactly one comes back and each field can be compared,
  // including the NULL inverse read as none.
  auto rows = operations(connection(), "p1", false, Cursor{.lamport = 8, .client_id = "a"});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1U);
  EXPECT_EQ((*rows)[0], (Stored{.operation = {.client_id = "a",
                                              .lamport = 8,
                                              .kind = sync::OperationKind::Undo,
                                              .history_target = 7,
                                              .command = testing::element("e1", std::nullopt)},
                                .inverse_json = std::nullopt,
                                .local_history_seq = 9}));
}

TEST_F(OperationsRead, PagesTheUnacknowledgedAndFailsOnABadRow) {
  attach();
  // Times 1 to 6000, with each multiple of 6 acknowledged: 1,000 rows the page must pass over and
  // 5,000 pending, more than the 4,096 it may return.
  run("INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,acknowledged) "
      "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 6000) "
      "SELECT 'p1', 'c' || (v % 2), v, 'apply', '{\"Batch\":[]}', v % 6 = 0 FROM n");
  auto page = operations(connection(), "p1", true, std::nullopt);
  ASSERT_TRUE(page) << debug_string(page.error());
  ASSERT_EQ(page->size(), static_cast<std::size_t>(unacknowledged_page));
  std::uint64_t last = 0;
  for (const Stored& row : *page) {
    EXPECT_GT(row.operation.lamport, last);
    EXPECT_NE(row.operation.lamport % 6, 0U);
    last = row.operation.lamport;
  }
  // Each run of six times has five pending ones. 819 runs end at 4914 and hold 4,095 of them, so
  // the next pending time, 4915, completes the page.
  EXPECT_EQ(last, 4915U);  // the 4,096th of the 5,000 times that are not multiples of 6
  auto all = operations(connection(), "p1", false, std::nullopt);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->size(), 6000U);

  // The bad row comes after a readable one at time 6000, and still the whole read answers with the
  // error instead of the row before it.
  add(6001, "a", false, R"({"NoSuchCommand":{}})");
  EXPECT_TRUE(read(false, Cursor{.lamport = 6000, .client_id = ""})
                  .starts_with("unknown variant `NoSuchCommand`, expected one of `SetScene`"));
  // The table admits only the three kinds; the reader refuses any other text all the same.
  EXPECT_EQ(outcome(kind_of("Apply")), testing::refused(Refusal::UnknownLiveOperationKind));
}

TEST_F(OperationsRead, ReadsInOrderThroughAnIndexWithoutSorting) {
  attach();
  add(1, "a", true);
  add(2, "a", false);
  // These reads also leave both statements prepared on the connection, which plan_of depends on.
  ASSERT_EQ(read(true, std::nullopt), "2a");
  ASSERT_EQ(read(false, std::nullopt), "1a, 2a");
  struct Case {
    // A piece of SQL found in just one of the two statements: the first has the acknowledged test
    // directly before the bound, the second goes there straight from the project id.
    std::string_view read;
    std::string_view index;
  };
  // The page of unacknowledged rows skips the acknowledged ones through the partial index.
  const Case cases[] = {
      {"acknowledged=0 AND (lamport,client_id)>=", "USING INDEX op_log_unacknowledged"},
      {"WHERE project_id=?1 AND (lamport,client_id)>=", "USING INDEX op_log_order"},
  };
  for (const Case& c : cases) {
    const std::string plan = plan_of(c.read);
    EXPECT_NE(plan.find(c.index), std::string::npos) << c.read << ": " << plan;
    // SQLite reports a separate sort as a temporary B-tree. Its absence shows that the index
    // already delivers the rows in Live order.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << c.read << ": " << plan;
  }
}

}  // namespace
}  // namespace kelvo::store::live::log
