// Single-column accessors for the values that live beside a record rather
// than in its JSON: a scene's estimate, an element's actor name, an
// overhead's north angle, a shoot day's unit, a shot's details text. Table
// and column names are fixed names of the calling code; values are bound.
// Value types: std::string (set also takes std::string_view), double and
// std::uint32_t. One thread at a time, like the connection.
#pragma once

#include "store/error.hpp"
#include "store/rows/codec.hpp"
#include "store/sqlite/connection.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace kelvo::store::rows::production {

namespace cell {

template <class V>
[[nodiscard]] Result<std::optional<V>> value(const sqlite::Statement& statement, int column) {
  if constexpr (std::is_same_v<V, std::string>) {
    return statement.optional_text(column);
  } else if constexpr (std::is_same_v<V, double>) {
    return statement.optional_real(column);
  } else {
    static_assert(std::is_same_v<V, std::uint32_t>);
    return statement.optional_unsigned32(column);
  }
}

}  // namespace cell

// Sets the column of one row, or NULL with none. Missing { table, id } when
// no row of the project has that id (rewriting the same value succeeds).
template <class V>
[[nodiscard]] Status set_detail(sqlite::Connection& connection, std::string_view project_id,
                                std::string_view id, std::string_view table,
                                std::string_view column, const std::optional<V>& value) {
  const auto sql =
      fmt::format("UPDATE {} SET {} = ?3 WHERE project_id = ?1 AND id = ?2", table, column);
  auto statement = connection.prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_all(project_id, id, value); !bound) {
    return std::unexpected(bound.error());
  }
  if (auto ran = statement->run(); !ran) return std::unexpected(ran.error());
  if (statement->changes() == 0)
    return std::unexpected(Error{Error::Missing{table, std::string(id)}});
  return {};
}

// The column of one row; none both for no row and for NULL.
template <class V>
[[nodiscard]] Result<std::optional<V>> detail(sqlite::Connection& connection,
                                              std::string_view project_id, std::string_view id,
                                              std::string_view table, std::string_view column) {
  const auto sql =
      fmt::format("SELECT {} FROM {} WHERE project_id = ?1 AND id = ?2", column, table);
  auto found = rows::first(
      connection, sql, [](const sqlite::Statement& row) { return cell::value<V>(row, 0); },
      project_id, id);
  if (!found) return std::unexpected(found.error());
  return found->value_or(std::nullopt);
}

// Every non-NULL value of the column in the project, by id. Nearly every
// row is the project's, so the table is scanned (the unary + keeps SQLite
// off the project's index, whose every entry would cost a row look-up).
template <class V>
[[nodiscard]] Result<std::map<std::string, V>> details(sqlite::Connection& connection,
                                                       std::string_view project_id,
                                                       std::string_view table,
                                                       std::string_view column) {
  const auto sql = fmt::format("SELECT id, {0} FROM {1} WHERE +project_id = ?1 AND {0} IS NOT NULL",
                               column, table);
  auto listed = rows::collect(
      connection, sql,
      rows::keyed(0, [](const sqlite::Statement& row) { return cell::value<V>(row, 1); }),
      project_id);
  if (!listed) return std::unexpected(listed.error());
  std::map<std::string, V> out;
  for (auto& [id, value] : *listed) {
    if (value) out.emplace(std::move(id), std::move(*value));
  }
  return out;
}

}  // namespace kelvo::store::rows::production
