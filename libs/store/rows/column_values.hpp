// The value each column of a table takes from a record, found by one walk
// over the record's JSON form: the SQL value the upsert's expression would
// take from that JSON (a text unescaped, true as 1, a JSON column's compact
// text, a variant's name). Comparing two records' values tells which
// columns a write over a stored record changes, and the values bind those
// columns straight, with no JSON taken apart in SQL.
//
// Pure functions, safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/json/sink.hpp"
#include "store/error.hpp"
#include "store/sqlite/statement.hpp"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::rows {

struct Column;

struct ColumnValue {
  enum class Kind : std::uint8_t { Absent, Null, Integer, Real, Text };
  Kind kind = Kind::Absent;  // Absent: the JSON leaves the field out
  std::int64_t integer = 0;
  double real = 0;
  std::string text = {};
  friend bool operator==(const ColumnValue&, const ColumnValue&) = default;
};

// Binds `value` as parameter `index`: SQL NULL when absent or null. A `kept`
// value's text outlives the statement, so it is bound without a copy.
[[nodiscard]] Status bind(sqlite::Statement& statement, int index, const ColumnValue& value,
                          bool kept = false);

// The value of each of `columns`, in their order, in the record that
// `write` writes; a column only read stays Absent.
[[nodiscard]] std::vector<ColumnValue> capture_columns(
    std::span<const Column> columns, const std::function<void(json::Sink&)>& write);

// The value of each of `columns` in `record`.
template <class T>
[[nodiscard]] std::vector<ColumnValue> column_values(std::span<const Column> columns,
                                                     const T& record) {
  return capture_columns(columns,
                         [&record](json::Sink& sink) { json::Codec<T>::write(record, sink); });
}

}  // namespace kelvo::store::rows
