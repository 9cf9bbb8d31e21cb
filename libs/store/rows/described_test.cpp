/*
 * Checks the table descriptions against the real schema, then runs the described statements on the
 * undo history. The first test compares column names only. The second appends two edits, marks one
 * undone, reads them back and deletes them, and each step relies on the rows the step before left
 * behind. The vector `stored` mirrors what the database should hold and is updated along with it.
 */
#include "store/rows/described.hpp"

#include "store/live/tables.hpp"
#include "store/rows/history.hpp"
#include "store/testing/live_project.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace kelvo::store::rows::described {
namespace {

using history::history_table;
using history::HistoryRow;
using testing::outcome;

class DescribedTables : public testing::LiveProject {
 protected:
  // The columns the schema gives `table`.
  std::set<std::string> schema_columns(std::string_view table) {
    // Joined with spaces and cut apart again by split, so this works for column names that hold no
    // space.
    return split(text(std::string("SELECT group_concat(name, ' ') FROM pragma_table_info('") +
                      std::string(table) + "')"));
  }

  static std::set<std::string> split(const std::string& names) {
    std::set<std::string> out;
    std::size_t at = 0;
    while (at < names.size()) {
      // The last name has no space after it, so find gives npos and min turns that into the end of
      // the text. For "id seq" the first pass takes 0 to 2, the second 3 to 6, and `at` becomes 7,
      // which ends the loop.
      const std::size_t end = std::min(names.find(' ', at), names.size());
      out.emplace(names.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
};

// A column missing from the description would be left at its default by every insert; one the
// schema lacks fails only when first written. A column the database assigns (a key, a time) is
// described as read as it is.
TEST_F(DescribedTables, DescriptionsCoverEveryColumnOfTheSchema) {
  for (const Table* table :
       {&live::tables::log_table, &live::tables::enrollment_table, &history_table}) {
    SCOPED_TRACE(table->name);
    // The project column is named by the table itself and not among its columns, so it is added by
    // hand.
    std::set<std::string> described{std::string(table->project)};
    for (const Column& column : table->columns) {
      // A read-only column with a read expression, such as an aggregate, is computed by the select
      // and has no schema column to match.
      if (column.use == Use::Both || column.read.empty()) described.emplace(column.column);
    }
    EXPECT_EQ(described, schema_columns(table->name));
  }
}

// The history's statements as the executor and the bundle run them, checked against the stored
// row itself.
TEST_F(DescribedTables, HistoryRowsKeepEveryColumnAndTheDatabaseAssignsKeyAndTime) {
  const Insert<HistoryRow> append({"seq", "created_at"});
  const HistoryRow edits[] = {
      {.command_json = R"({"Batch":[]})",
       .inverse_json = R"({"SetElement":{"id":"e1","value":null}})",
       .source = "mcp"},
      {.command_json = R"({"SetElement":{"id":"e1","value":null}})",
       .inverse_json = R"({"Batch":[]})",
       .source = "keyboard"},
  };
  std::vector<HistoryRow> stored;
  for (const HistoryRow& edit : edits) {
    auto appended = append.run_returning(connection(), "p1", edit);
    ASSERT_TRUE(appended) << outcome(appended);
    EXPECT_EQ(appended->seq, count("SELECT max(seq) FROM undo_log"));
    EXPECT_EQ(appended->created_at, text("SELECT max(created_at) FROM undo_log"));
    EXPECT_EQ(appended->command_json, "") << "only the returned fields are read";
    // The expected row is the edit plus the two values the database assigned, as the returned row
    // leaves the other fields at their defaults.
    HistoryRow row = edit;
    row.seq = appended->seq;
    row.created_at = appended->created_at;
    stored.push_back(row);
  }
  // typeof shows that the bool is stored as an integer, which the later `undone = 0` and `undone =
  // 1` conditions compare with.
  EXPECT_EQ(text("SELECT group_concat(typeof(undone) || ' ' || undone || ' ' || source, ', ') "
                 "FROM undo_log"),
            "integer 0 mcp, integer 0 keyboard");

  const Update<HistoryRow> mark({"undone"}, "seq = ?1", 1);
  // Only `undone` is taken from this row; its other fields are defaults and must not reach the
  // table, which the full read below confirms.
  ASSERT_EQ(outcome(mark.run(connection(), HistoryRow{.undone = true}, stored[1].seq)), "ok");
  stored[1].undone = true;
  const Select<HistoryRow> whole(
      {"seq", "command_json", "inverse_json", "source", "created_at", "undone"},
      "WHERE project_id = ?1 ORDER BY seq");
  auto read = whole.all(connection(), "p1");
  ASSERT_TRUE(read) << outcome(read);
  EXPECT_EQ(*read, stored);

  // The second edit is now undone and the first is not, so one row counts as applied, one as
  // undone, and the head is the first edit.
  const Select<HistoryRow> depths({"applied", "undone_rows"}, "WHERE project_id = ?1");
  const Select<HistoryRow> head({"newest_seq"}, "WHERE project_id = ?1 AND undone = 0");
  auto depth = depths.first(connection(), "p1");
  auto newest = head.first(connection(), "p1");
  ASSERT_TRUE(depth && *depth && newest && *newest) << outcome(depth) << outcome(newest);
  EXPECT_EQ((*depth)->applied, 1U);
  EXPECT_EQ((*depth)->undone_rows, 1U);
  EXPECT_EQ((*newest)->newest_seq, stored[0].seq);

  // Takes away the second edit only, leaving one row for the delete without a condition.
  const Delete drop_redo(history_table, "project_id = ?1 AND undone = 1");
  ASSERT_EQ(outcome(drop_redo.run(connection(), "p1")), "ok");
  EXPECT_EQ(count("SELECT count(*) FROM undo_log"), 1);
  ASSERT_EQ(outcome(Delete(history_table, {}).run(connection())), "ok");
  newest = head.first(connection(), "p1");
  // The select still returns a row when the table is empty, so the optional row is present and
  // only its newest_seq is none.
  ASSERT_TRUE(newest && *newest) << outcome(newest);
  EXPECT_EQ((*newest)->newest_seq, std::nullopt) << "an empty history has no head";
}

}  // namespace
}  // namespace kelvo::store::rows::described
