#include "store/rows/guard_index.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <array>

namespace kelvo::store::rows::guards {

namespace {

// The data_version the entries were built at, in a one-row TEMP table so a
// rollback takes it back together with the entries.
constexpr std::string_view built_table = "guard_refs_built";
constexpr std::string_view by_row_index = "guard_refs_by_row";
constexpr std::string_view rebuild_savepoint = "guard_refs_rebuild";

constexpr std::array trigger_events = {"insert", "update", "delete"};

std::string trigger_name(const IndexedPass& pass, std::string_view event) {
  return fmt::format("{}_{}_{}", index_table, pass.pass, event);
}

std::string quoted(std::string_view name) { return fmt::format("'{}'", name); }

// A REPLACE deletes the row it replaces without firing the delete trigger
// (recursive triggers are off), so an insert first clears what a former row
// under the same rowid left.
std::string triggers(const IndexedPass& pass) {
  const std::string clear_old =
      fmt::format("DELETE FROM {} WHERE pass = {} AND row = OLD.rowid;", index_table, pass.pass);
  const std::string clear_new =
      fmt::format("DELETE FROM {} WHERE pass = {} AND row = NEW.rowid;", index_table, pass.pass);
  return fmt::format(
      "CREATE TEMP TRIGGER IF NOT EXISTS {0} AFTER INSERT ON main.{3} BEGIN {4} {6} END;\n"
      "CREATE TEMP TRIGGER IF NOT EXISTS {1} AFTER UPDATE OF {7} ON main.{3} BEGIN {5} {6} END;\n"
      "CREATE TEMP TRIGGER IF NOT EXISTS {2} AFTER DELETE ON main.{3} BEGIN {5} END;\n",
      trigger_name(pass, trigger_events[0]), trigger_name(pass, trigger_events[1]),
      trigger_name(pass, trigger_events[2]), pass.table, clear_new, clear_old, pass.fill_new_row,
      fmt::join(pass.columns, ", "));
}

}  // namespace

ReferenceIndex::ReferenceIndex(std::vector<IndexedPass> passes) {
  std::vector<std::string> names = {quoted(index_table), quoted(by_row_index),
                                    quoted(built_table)};
  std::string create_triggers;
  std::string fill;
  for (const IndexedPass& pass : passes) {
    for (const char* event : trigger_events) names.push_back(quoted(trigger_name(pass, event)));
    create_triggers += triggers(pass);
    fill += pass.fill_every_row;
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
      "CREATE TEMP TABLE IF NOT EXISTS {1} (pass INTEGER NOT NULL, id, row INTEGER NOT NULL, "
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
  static_cast<void>(connection.execute_batch(
      fmt::format("ROLLBACK TO {0}; RELEASE {0}", rebuild_savepoint)));
  return rebuilt;
}

}  // namespace kelvo::store::rows::guards
