#include "store/rows/guard_index.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <map>

namespace kelvo::store::rows::guards {

namespace {

// The data_version the entries were built at, in a one-row TEMP table so a
// rollback takes it back together with the entries.
constexpr std::string_view built_table = "guard_refs_built";
constexpr std::string_view by_row_index = "guard_refs_by_row";
constexpr std::string_view rebuild_savepoint = "guard_refs_rebuild";

std::string quoted(std::string_view name) { return fmt::format("'{}'", name); }

std::string clear(std::string_view passes, std::string_view row) {
  return fmt::format("DELETE FROM {} WHERE pass IN ({}) AND row = {}.id;", index_table, passes,
                     row);
}

// The triggers of one table and the names they go by. Inserts and deletes
// keep all the table's passes in one trigger each; an update re-reads only
// the passes whose columns it writes.
struct Triggers {
  std::string sql = {};
  std::vector<std::string> names = {};
};

// A REPLACE deletes the row it replaces without firing the delete trigger
// (recursive triggers are off), so an insert first clears what a former row
// under the same id left.
Triggers triggers(std::string_view table, const std::vector<const IndexedPass*>& passes) {
  Triggers out{.names = {fmt::format("{}_{}_insert", index_table, table),
                         fmt::format("{}_{}_delete", index_table, table)}};
  std::vector<std::size_t> numbers;
  std::string fill_new_row;
  for (const IndexedPass* pass : passes) {
    numbers.push_back(pass->pass);
    fill_new_row += pass->fill_new_row;
  }
  const std::string all = fmt::format("{}", fmt::join(numbers, ", "));
  out.sql = fmt::format(
      "CREATE TEMP TRIGGER IF NOT EXISTS {} AFTER INSERT ON main.{} BEGIN {} {} END;\n"
      "CREATE TEMP TRIGGER IF NOT EXISTS {} AFTER DELETE ON main.{} BEGIN {} END;\n",
      out.names[0], table, clear(all, "NEW"), fill_new_row, out.names[1], table, clear(all, "OLD"));
  for (const IndexedPass* pass : passes) {
    out.names.push_back(fmt::format("{}_{}_update", index_table, pass->pass));
    out.sql += fmt::format(
        "CREATE TEMP TRIGGER IF NOT EXISTS {} AFTER UPDATE OF {} ON main.{} BEGIN {} {} END;\n",
        out.names.back(), fmt::join(pass->columns, ", "), table,
        clear(fmt::format("{}", pass->pass), "OLD"), pass->fill_new_row);
  }
  return out;
}

}  // namespace

ReferenceIndex::ReferenceIndex(std::vector<IndexedPass> passes) {
  std::vector<std::string> names = {quoted(index_table), quoted(by_row_index), quoted(built_table)};
  std::map<std::string_view, std::vector<const IndexedPass*>> by_table;
  std::string fill;
  for (const IndexedPass& pass : passes) {
    by_table[pass.table].push_back(&pass);
    fill += pass.fill_every_row;
  }
  std::string create_triggers;
  for (const auto& [table, kept] : by_table) {
    Triggers made = triggers(table, kept);
    create_triggers += made.sql;
    for (const std::string& name : made.names) names.push_back(quoted(name));
  }
  objects_ = static_cast<std::int64_t>(names.size());
  check_sql_ = fmt::format(
      "SELECT (SELECT count(*) FROM temp.sqlite_schema WHERE name IN ({})) = {} AND "
      "(SELECT count(*) FROM temp.{} WHERE built_at = (SELECT data_version FROM "
      "pragma_data_version)) = 1",
      fmt::join(names, ", "), objects_, built_table);
  // The id column has no type, so each id keeps the kind it was read as.
  rebuild_sql_ = fmt::format(
      "SAVEPOINT {0};\n"
      "CREATE TEMP TABLE IF NOT EXISTS {1} (pass INTEGER NOT NULL, id, row TEXT NOT NULL, "
      "PRIMARY KEY (pass, id, row)) WITHOUT ROWID;\n"
      "CREATE INDEX IF NOT EXISTS temp.{2} ON {1} (pass, row);\n"
      "CREATE TEMP TABLE IF NOT EXISTS {3} (built_at INTEGER NOT NULL);\n"
      "{4}"
      "DELETE FROM temp.{1};\n"
      "{5}"
      "DELETE FROM temp.{3};\n"
      "INSERT INTO temp.{3} (built_at) SELECT data_version FROM pragma_data_version;\n"
      "RELEASE {0};",
      rebuild_savepoint, index_table, by_row_index, built_table, create_triggers, fill);
}

sqlite::Status ReferenceIndex::make_current(sqlite::Connection& connection) const {
  // Until the TEMP tables exist the check cannot compile; that too means a
  // rebuild is due.
  if (auto trusted = connection.query_integer(check_sql_); trusted && *trusted == 1) return {};
  auto rebuilt = connection.execute_batch(rebuild_sql_);
  if (rebuilt) return {};
  static_cast<void>(
      connection.execute_batch(fmt::format("ROLLBACK TO {0}; RELEASE {0}", rebuild_savepoint)));
  return rebuilt;
}

}  // namespace kelvo::store::rows::guards
