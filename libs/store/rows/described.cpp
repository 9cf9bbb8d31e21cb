/*
 * Builds the SQL texts behind the Select, Insert, Update and Delete templates and binds row values
 * to their parameters. Field names become columns through columns_of, and the text functions then
 * lay those columns out with numbered parameters. The text and the binding are made apart, so they
 * must agree: insert_text and update_text number parameters in column order, and bind_written
 * fills them in the same order.
 */
#include "store/rows/described.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cassert>

namespace kelvo::store::rows::described {

namespace {

// insert_text and bind_written both skip columns by this test; were they to differ, values would
// land under the wrong parameter numbers.
bool written(const rows::Column& column) { return column.use != rows::Use::Read; }

}  // namespace

std::vector<rows::Column> columns_of(const rows::Table& table, Fields fields) {
  if (fields.empty()) return {table.columns.begin(), table.columns.end()};
  std::vector<rows::Column> out;
  out.reserve(fields.size());
  for (const std::string_view field : fields) {
    const auto column = std::ranges::find(table.columns, field, &rows::Column::field);
    assert(column != table.columns.end());
    out.push_back(*column);
  }
  return out;
}

rows::ReadLayout select_layout(const rows::Table& table, Fields fields) {
  // Every column would take the read-only aggregates too, turning the select into one row.
  assert(!fields.empty());
  const std::vector<rows::Column> columns = columns_of(table, fields);
  // A copy, so that narrowing the columns leaves the shared description as it is.
  rows::Table selected = table;
  selected.columns = columns;
  // The layout keeps views of the description's constant texts, never of `columns`.
  return rows::read_layout(selected);
}

std::string select_text(const rows::Table& table, const rows::ReadLayout& layout,
                        std::string_view tail) {
  return fmt::format("SELECT {} FROM {} {}", layout.columns, table.name, tail);
}

std::string insert_text(const rows::Table& table, std::span<const rows::Column> columns,
                        std::string_view returning) {
  // The project id is always ?1, ahead of the described columns.
  std::vector<std::string_view> names{table.project};
  std::vector<std::string> parameters{"?1"};
  for (const rows::Column& column : columns) {
    if (!written(column)) continue;
    names.push_back(column.column);
    // Numbered from the count so far: with only ?1 present the first written column gets ?2, the
    // next ?3. Skipped columns use up no number.
    parameters.push_back(fmt::format("?{}", parameters.size() + 1));
  }
  std::string text = fmt::format("INSERT INTO {}({}) VALUES({})", table.name, fmt::join(names, ","),
                                 fmt::join(parameters, ","));
  if (!returning.empty()) text += fmt::format(" RETURNING {}", returning);
  return text;
}

std::string update_text(const rows::Table& table, std::span<const rows::Column> columns,
                        std::string_view where, int keys) {
  std::vector<std::string> sets;
  for (const rows::Column& column : columns) {
    assert(written(column));
    // With one key the first field is set from ?2 and the second from ?3, leaving ?1 to the WHERE.
    sets.push_back(fmt::format("{}=?{}", column.column, keys + 1 + static_cast<int>(sets.size())));
  }
  return fmt::format("UPDATE {} SET {} WHERE {}", table.name, fmt::join(sets, ","), where);
}

std::string delete_text(const rows::Table& table, std::string_view where) {
  // A WHERE with nothing after it would be a syntax error, so the keyword goes too.
  if (where.empty()) return fmt::format("DELETE FROM {}", table.name);
  return fmt::format("DELETE FROM {} WHERE {}", table.name, where);
}

Status bind_written(sqlite::Statement& statement, int first, std::span<const rows::Column> columns,
                    std::span<const rows::ColumnValue> values, bool kept) {
  int parameter = first;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!written(columns[i])) continue;
    // values runs parallel to all of columns, skipped ones included, so i and parameter drift
    // apart: with first 2 and a read-only column 0, values[1] goes to ?2.
    if (auto bound = rows::bind(statement, parameter++, values[i], kept); !bound) return bound;
  }
  return {};
}

Status run_with(Result<sqlite::Statement> statement, int first,
                std::span<const rows::Column> columns, std::span<const rows::ColumnValue> values) {
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = bind_written(*statement, first, columns, values); !bound) return bound;
  if (auto ran = statement->run(); !ran) return std::unexpected(ran.error());
  return {};
}

}  // namespace kelvo::store::rows::described
