#include "store/rows/table.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <vector>

namespace kelvo::store::rows {

namespace {

bool writable(const Column& column) { return column.use != Use::Read; }

std::string write_expression(const Column& column) {
  std::string value;
  if (!column.write.empty()) {
    value = column.write;
  } else if (column.conversion == Conversion::Whole) {
    value = "?3";
  } else if (column.conversion == Conversion::JsonOrNull) {
    value = fmt::format("nullif(?3 -> '$.{}', 'null')", column.field);
  } else {
    const std::string_view arrow = column.conversion == Conversion::Json ? "->" : "->>";
    value = fmt::format("?3 {} '$.{}'", arrow, column.field);
  }
  if (column.fallback.empty()) return value;
  return fmt::format("coalesce({}, {})", value, column.fallback);
}

// A row is of the project by its own column, or by its owner's. The owner
// is looked up by its key, row by row: listing every owner of the project
// first would scan a whole table that has no project index (shots).
std::string scope_of(const Table& table) {
  if (table.through.table.empty()) return fmt::format("{} = ?1", table.project);
  return fmt::format("EXISTS (SELECT 1 FROM {0} WHERE {0}.id = {1}.{2} AND {0}.project_id = ?1)",
                     table.through.table, table.name, table.through.column);
}

// The column that tells the table's rows apart.
std::string_view key_of(const Table& table) { return table.id.empty() ? table.project : table.id; }

// The condition that picks row ?2 of the project; a table of one row per
// project has it already.
std::string row_of(const Table& table, std::string_view scope) {
  if (table.id.empty()) return std::string(scope);
  return fmt::format("{} AND {} = ?2", scope, table.id);
}

// A table through another inserts only under an owner of the project and
// updates only a row whose stored owner is of the project.
std::string upsert_of(const Table& table) {
  const bool through = !table.through.table.empty();
  std::vector<std::string_view> names;
  std::vector<std::string> values;
  if (!table.id.empty()) {
    names.push_back(table.id);
    values.push_back("?2");
  }
  if (!through) {
    names.insert(names.begin(), table.project);
    values.insert(values.begin(), "?1");
  }
  std::string owner;
  std::vector<std::string> updates;
  for (const Column& column : table.columns) {
    if (!writable(column)) continue;
    names.push_back(column.column);
    values.push_back(write_expression(column));
    if (!column.insert_only) {
      updates.push_back(fmt::format("{0} = excluded.{0}", column.column));
    }
    if (through && column.column == table.through.column) owner = values.back();
  }
  const std::string scope = scope_of(table);
  if (!through) {
    return fmt::format("INSERT INTO {} ({}) VALUES ({}) ON CONFLICT({}) DO UPDATE SET {}",
                       table.name, fmt::join(names, ", "), fmt::join(values, ", "), key_of(table),
                       fmt::join(updates, ", "));
  }
  return fmt::format(
      "INSERT INTO {0} ({1}) SELECT {2} WHERE {3} IN (SELECT id FROM {4} WHERE project_id = ?1) "
      "ON CONFLICT({5}) DO UPDATE SET {6} WHERE {7}",
      table.name, fmt::join(names, ", "), fmt::join(values, ", "), owner, table.through.table,
      table.id, fmt::join(updates, ", "), scope);
}

}  // namespace

Statements statements(const Table& table) {
  Statements out{.read = read_layout(table), .scope = scope_of(table)};
  const std::string row = row_of(table, out.scope);
  out.select_one = fmt::format("SELECT {} FROM {} WHERE {}", out.read.columns, table.name, row);
  out.select_all = fmt::format("SELECT {}, {} FROM {} WHERE {} ORDER BY {}", key_of(table),
                               out.read.columns, table.name, out.scope, table.order);
  out.upsert = upsert_of(table);
  out.remove = fmt::format("DELETE FROM {} WHERE {}", table.name, row);
  out.exists = fmt::format("SELECT EXISTS(SELECT 1 FROM {} WHERE {})", table.name, row);
  return out;
}

}  // namespace kelvo::store::rows
