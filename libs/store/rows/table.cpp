#include "store/rows/table.hpp"

#include "store/rows/insert.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cassert>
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
  return fmt::format("EXISTS (SELECT 1 FROM {0} o WHERE o.id = {1}.{2} AND o.project_id = ?1)",
                     table.through.table, table.name, table.through.column);
}

// A list visits every row, so a table through another takes its owners'
// ids once, as one set, rather than looking the owner up row by row.
std::string list_scope_of(const Table& table, std::string_view scope) {
  if (table.through.table.empty()) return std::string(scope);
  return fmt::format("{} IN (SELECT id FROM {} WHERE project_id = ?1)", table.through.column,
                     table.through.table);
}

// The columns that tell the table's rows apart.
std::string key_of(const Table& table) {
  if (table.id.empty()) return std::string(table.project);
  if (table.group.empty()) return std::string(table.id);
  return fmt::format("{}, {}", table.group, table.id);
}

// The condition that picks row ?2 (in group ?4) of the project; a table of
// one row per project has it already.
std::string row_of(const Table& table, std::string_view scope) {
  if (table.id.empty()) return std::string(scope);
  if (table.group.empty()) return fmt::format("{} AND {} = ?2", scope, table.id);
  return fmt::format("{} AND {} = ?4 AND {} = ?2", scope, table.group, table.id);
}

// A table through another inserts only under an owner of the project and
// updates only a row whose stored owner is of the project.
std::string upsert_of(const Table& table) {
  const bool through = !table.through.table.empty();
  std::vector<std::string_view> names;
  std::vector<std::string> values;
  if (!table.group.empty()) {
    names.push_back(table.group);
    values.push_back("?4");
  }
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
  // The owner may be a key part rather than a field.
  if (through && owner.empty() && table.through.column == table.group) owner = "?4";
  const std::string scope = scope_of(table);
  if (!through) {
    return fmt::format("INSERT INTO {} ({}) VALUES ({}) ON CONFLICT({}) DO UPDATE SET {}",
                       table.name, fmt::join(names, ", "), fmt::join(values, ", "), key_of(table),
                       fmt::join(updates, ", "));
  }
  return fmt::format(
      "INSERT INTO {0} ({1}) SELECT {2} WHERE EXISTS (SELECT 1 FROM {4} o WHERE o.id = {3} AND "
      "o.project_id = ?1) ON CONFLICT({5}) DO UPDATE SET {6} WHERE {7}",
      table.name, fmt::join(names, ", "), fmt::join(values, ", "), owner, table.through.table,
      key_of(table), fmt::join(updates, ", "), scope);
}

// The value column `index` takes in a write of bound columns: its own
// parameter, or its expression over the record's text.
std::string bound_value(const Column& column, std::size_t index) {
  std::string value = column.write.empty()
                          ? fmt::format("?{}", first_column_parameter + static_cast<int>(index))
                          : std::string(column.write);
  if (column.fallback.empty()) return value;
  return fmt::format("coalesce({}, {})", value, column.fallback);
}

// A record within another's row is there only while its column is set.
std::string present_of(const Table& table) {
  if (!table.within) return {};
  return fmt::format(" AND {} IS NOT NULL", table.columns.front().column);
}

// The list of every row of the project. An owner the order starts with is
// joined once; when that owner is also what places a row in the project,
// the join's own project filter is the scope (the owner always exists: its
// id is a foreign key).
std::string select_all_of(const Table& table, std::string_view columns, std::string_view scope) {
  const OrderOwner& owner = table.order_owner;
  assert((owner.table.empty() || !table.within) &&
         "a record within another's row is listed in that row's own order");
  if (owner.table.empty()) {
    return fmt::format("SELECT {}, {} FROM {} WHERE {}{} ORDER BY {}", key_of(table), columns,
                       table.name, list_scope_of(table, scope), present_of(table), table.order);
  }
  std::vector<std::string> picked{"id AS owner_id"};
  std::vector<std::string> keys;
  for (const std::string_view column : owner.by) {
    picked.push_back(fmt::format("{0} AS owner_{0}", column));
    keys.push_back(fmt::format("owner_{}", column));
  }
  const bool scopes = owner.table == table.through.table && owner.column == table.through.column;
  const std::string joined =
      fmt::format("{0} (SELECT {1} FROM {2}{3}) owner ON owner.owner_id = {4}.{5}",
                  scopes ? "JOIN" : "LEFT JOIN", fmt::join(picked, ", "), owner.table,
                  scopes ? " WHERE project_id = ?1" : "", table.name, owner.column);
  const std::string where =
      scopes ? std::string{} : fmt::format(" WHERE {}", list_scope_of(table, scope));
  return fmt::format("SELECT {}, {} FROM {} {}{} ORDER BY {}, {}", key_of(table), columns,
                     table.name, joined, where, fmt::join(keys, ", "), table.order);
}

// Nearly every row of a table is the project's (a bundle holds one), so a
// scan in storage order reads less than an index's lookup per row: the
// unary + keeps SQLite off the project column's index.
// A table through another has no project column to scan by: every row.
std::string select_stored_of(const Table& table, std::string_view columns) {
  const std::string select =
      fmt::format("SELECT {}, {} FROM {}", key_of(table), columns, table.name);
  if (!table.through.table.empty()) {
    assert(!table.within && "a record within another's row is of a table with a project column");
    return select;
  }
  return fmt::format("{} WHERE +{} = ?1{}", select, table.project, present_of(table));
}

}  // namespace

Statements statements(const Table& table) {
  assert(table.columns.size() <= 64 && "a set of changed columns is a 64-bit mask");
  Statements out{.read = read_layout(table), .scope = scope_of(table)};
  const std::string row = row_of(table, out.scope);
  const std::string present = present_of(table);
  out.select_one =
      fmt::format("SELECT {} FROM {} WHERE {}{}", out.read.columns, table.name, row, present);
  out.select_all = select_all_of(table, out.read.columns, out.scope);
  out.select_stored = select_stored_of(table, out.read.columns);
  if (table.within) {
    const std::string_view column = table.columns.front().column;
    out.upsert = fmt::format("UPDATE {} SET {} = ?3 WHERE {}", table.name, column, row);
    out.remove = fmt::format("UPDATE {} SET {} = NULL WHERE {}", table.name, column, row);
  } else {
    out.upsert = upsert_of(table);
    out.remove = fmt::format("DELETE FROM {} WHERE {}", table.name, row);
  }
  out.exists = fmt::format("SELECT EXISTS(SELECT 1 FROM {} WHERE {})", table.name, row);
  return out;
}

Change change_of(const Table& table, std::span<const ColumnValue> stored,
                 std::span<const ColumnValue> record) {
  Change out;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const Column& column = table.columns[i];
    if (!writable(column) || column.insert_only || stored[i] == record[i]) continue;
    if (!table.through.table.empty() && column.column == table.through.column) {
      return Change{.kind = Change::Kind::Whole};
    }
    out.kind = Change::Kind::Columns;
    out.columns |= std::uint64_t{1} << i;
  }
  return out;
}

bool reads_record_text(const Table& table, std::uint64_t columns) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if ((columns >> i & 1U) != 0 && !table.columns[i].write.empty()) return true;
  }
  return false;
}

Status bind_columns(sqlite::Statement& statement, std::uint64_t columns,
                    std::span<const ColumnValue> values, bool kept) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if ((columns >> i & 1U) == 0) continue;
    if (auto bound = bind(statement, first_column_parameter + static_cast<int>(i), values[i], kept);
        !bound) {
      return bound;
    }
  }
  return {};
}

const std::string& UpdateTexts::of(std::uint64_t columns) const {
  const std::scoped_lock lock(mutex_);
  if (const auto kept = texts_.find(columns); kept != texts_.end()) return kept->second;
  std::vector<std::string> sets;
  for (std::size_t i = 0; i < table_.columns.size(); ++i) {
    if ((columns >> i & 1U) == 0) continue;
    sets.push_back(
        fmt::format("{} = {}", table_.columns[i].column, bound_value(table_.columns[i], i)));
  }
  return texts_
      .emplace(columns, fmt::format("UPDATE {} SET {} WHERE {}", table_.name, fmt::join(sets, ", "),
                                    row_of(table_, scope_of(table_))))
      .first->second;
}

BoundInsert::BoundInsert(const Table& table) : table_(table) {
  assert(!table.within && table.through.table.empty() && !table.id.empty() && table.group.empty() &&
         "a table with its own project column and a one-part id");
  std::vector<std::string_view> names{table.project, table.id};
  std::vector<std::string> values{"?1", "?2"};
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const Column& column = table.columns[i];
    if (!writable(column)) continue;
    names.push_back(column.column);
    values.push_back(bound_value(column, i));
    if (column.write.empty()) {
      bound_ |= std::uint64_t{1} << i;
    } else {
      reads_text_ = true;
    }
  }
  sql_ = fmt::format("INSERT INTO {} ({}) VALUES ({}) ON CONFLICT DO NOTHING", table.name,
                     fmt::join(names, ", "), fmt::join(values, ", "));
}

}  // namespace kelvo::store::rows
