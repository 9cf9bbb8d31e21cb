// The generic row codec: the statement pieces under the reads and writes of
// the described tables (rows/table.hpp builds records from their columns
// through rows/row_reader.hpp) and under the special queries. `list` is for a
// special query whose column 1 is one JSON text, such as a json_array built
// in the SELECT.
//
// The SQL text is always fixed text of the calling code (table and column
// names included); every value is bound. Nothing here begins, commits or
// rolls back: writes run in the caller's transaction. One thread at a time,
// like the connection.
#pragma once

#include "core/json/json.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace kelvo::store::rows {

namespace detail {

template <class Key>
[[nodiscard]] Result<Key> read_key(const sqlite::Statement& statement, int column) {
  if constexpr (std::is_same_v<Key, std::uint32_t>) {
    auto key = statement.unsigned32(column);
    if (!key) return std::unexpected(key.error());
    return *key;
  } else {
    auto key = statement.text(column);
    if (!key) return std::unexpected(key.error());
    return std::move(*key);
  }
}

template <class T>
[[nodiscard]] Result<T> decode_column(const sqlite::Statement& statement, int column) {
  auto text = statement.text_view(column);
  if (!text) return std::unexpected(text.error());
  auto record = json::from_text<T>(*text);
  if (!record) return std::unexpected(record.error());
  return std::move(*record);
}

template <class... Params>
[[nodiscard]] Result<sqlite::Statement> prepared(sqlite::Connection& connection,
                                                 std::string_view sql, const Params&... params) {
  auto statement = connection.prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_all(params...); !bound) return std::unexpected(bound.error());
  return std::move(*statement);
}

// What a row decoder yields on success.
template <class Decode>
using Decoded = typename std::invoke_result_t<Decode&, const sqlite::Statement&>::value_type;

// Reads one column into `out`; the first failure is kept in `status` and
// later reads are skipped.
template <class Read, class T>
void take(Status& status, Read value, T& out) {
  if (!status) return;
  if (!value) {
    status = std::unexpected(Error{value.error()});
    return;
  }
  out = std::move(*value);
}

}  // namespace detail

// Runs one statement with its parameters bound, as a store result.
template <class... Params>
[[nodiscard]] Status execute(sqlite::Connection& connection, std::string_view sql,
                             const Params&... params) {
  if (auto ran = connection.execute(sql, params...); !ran) return std::unexpected(ran.error());
  return {};
}

// Whether a one-row EXISTS query is true.
template <class... Params>
[[nodiscard]] Result<bool> exists(sqlite::Connection& connection, std::string_view sql,
                                  const Params&... params) {
  auto value = connection.query_integer(sql, params...);
  if (!value) return std::unexpected(value.error());
  return *value != 0;
}

// Refuses with `refusal` while the EXISTS query is true.
template <class... Params>
[[nodiscard]] Status refuse_if_exists(sqlite::Connection& connection, Refusal refusal,
                                      std::string_view sql, const Params&... params) {
  auto found = exists(connection, sql, params...);
  if (!found) return std::unexpected(found.error());
  if (*found) return refuse(refusal);
  return {};
}

// How many rows a listing that runs again and again had the last time, so
// that the next run takes its room at once instead of moving its records
// each time the list grows. Safe to share between threads: a count another
// run left only costs one regrowth or some spare room.
class RowCountHint {
 public:
  [[nodiscard]] std::size_t last() const { return rows_.load(std::memory_order_relaxed); }
  void keep(std::size_t rows) { rows_.store(rows, std::memory_order_relaxed); }

 private:
  std::atomic<std::size_t> rows_ = 0;
};

// Every row read by `read` (statement, Item&) -> Status straight into a new
// last item, in the statement's order, the list sized for `hint`'s count and
// the count kept there. The first failing row ends the call; nothing is
// returned in part.
template <class Item, class Read, class... Params>
[[nodiscard]] Result<std::vector<Item>> collect_in_place(RowCountHint& hint,
                                                         sqlite::Connection& connection,
                                                         std::string_view sql, Read read,
                                                         const Params&... params) {
  auto statement = detail::prepared(connection, sql, params...);
  if (!statement) return std::unexpected(statement.error());
  std::vector<Item> out;
  out.reserve(hint.last());
  while (true) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) {
      hint.keep(out.size());
      return out;
    }
    if (Status item = read(*statement, out.emplace_back()); !item) {
      return std::unexpected(item.error());
    }
  }
}

// As above, without a count to go by: the list grows as it needs.
template <class Item, class Read, class... Params>
[[nodiscard]] Result<std::vector<Item>> collect_in_place(sqlite::Connection& connection,
                                                         std::string_view sql, Read read,
                                                         const Params&... params) {
  RowCountHint once;
  return collect_in_place<Item>(once, connection, sql, std::move(read), params...);
}

// As collect_in_place, each row through `decode` (statement -> Result<Item>).
template <class Decode, class... Params>
[[nodiscard]] auto collect(sqlite::Connection& connection, std::string_view sql, Decode decode,
                           const Params&... params)
    -> Result<std::vector<detail::Decoded<Decode>>> {
  using Item = detail::Decoded<Decode>;
  return collect_in_place<Item>(
      connection, sql,
      [&decode](const sqlite::Statement& row, Item& out) -> Status {
        Result<Item> item = decode(row);
        if (!item) return std::unexpected(item.error());
        out = std::move(*item);
        return {};
      },
      params...);
}

// The first row through `decode`; none when there is no row, further rows
// are ignored.
template <class Decode, class... Params>
[[nodiscard]] auto first(sqlite::Connection& connection, std::string_view sql, Decode decode,
                         const Params&... params)
    -> Result<std::optional<detail::Decoded<Decode>>> {
  using Item = detail::Decoded<Decode>;
  auto statement = detail::prepared(connection, sql, params...);
  if (!statement) return std::unexpected(statement.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::optional<Item>{};
  Result<Item> item = decode(*statement);
  if (!item) return std::unexpected(item.error());
  return std::optional<Item>{std::move(*item)};
}

// A row decoder that pairs the text id in column `id_column` with what
// `decode` makes of the row.
template <class Decode>
[[nodiscard]] auto keyed(int id_column, Decode decode) {
  using Item = std::pair<std::string, detail::Decoded<Decode>>;
  return [id_column, decode](const sqlite::Statement& row) -> Result<Item> {
    auto id = row.text(id_column);
    if (!id) return std::unexpected(id.error());
    auto value = decode(row);
    if (!value) return std::unexpected(value.error());
    return Item{std::move(*id), std::move(*value)};
  };
}

// Every row as (column 0 key, column 1 decoded as T), in the statement's
// order; the key is text, or a count for Key std::uint32_t.
template <class T, class Key = std::string, class... Params>
[[nodiscard]] Result<std::vector<std::pair<Key, T>>> list(sqlite::Connection& connection,
                                                          std::string_view sql,
                                                          const Params&... params) {
  using Item = std::pair<Key, T>;
  return collect(
      connection, sql,
      [](const sqlite::Statement& row) -> Result<Item> {
        auto key = detail::read_key<Key>(row, 0);
        if (!key) return std::unexpected(key.error());
        auto record = detail::decode_column<T>(row, 1);
        if (!record) return std::unexpected(record.error());
        return Item{std::move(*key), std::move(*record)};
      },
      params...);
}

}  // namespace kelvo::store::rows
