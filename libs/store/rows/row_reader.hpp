// Records read straight from the columns of a result row. A table's
// description lays out, once, which selected column gives each key of the
// record's JSON form and how: a plain SQL value, a 0/1 flag, JSON text
// parsed once by the codec, or an enumeration whose variant a column names
// and whose variant's fields further columns hold. The codec then reads the
// row as it reads that JSON, so a record keeps one reader, its Describe
// entry, and nothing is built as JSON in SQL to be parsed again.
//
// The value a record reads is the one it would read from the JSON the row
// stands for, with two differences a stored file cannot tell apart: a REAL
// keeps all its digits (JSON built in SQL kept 15), and a refusal of a plain
// column carries no line and column. A text that is not UTF-8 is refused, as
// the JSON reader refuses it.
//
// A layout is constant once built and safe to share between threads; a read
// runs on the caller's statement, one thread at a time.
#pragma once

#include "core/json/codec.hpp"
#include "store/error.hpp"
#include "store/sqlite/statement.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::rows {

struct Table;

// One key of a record's JSON form and where its value is read.
struct ReadNode {
  enum class Kind : std::uint8_t {
    Value,    // a plain SQL value: text, number or NULL (null)
    Flag,     // a number, true unless 0; NULL is false
    Json,     // JSON text; NULL is null
    Object,   // the keys of `members`
    Variant,  // the column names the variant; `members` holds the fields of those with any
  };
  std::string_view key = {};
  Kind kind = Kind::Value;
  int column = 0;  // offset in the select list, for every kind but Object
  std::vector<ReadNode> members = {};
};

// How the rows of one table are read: the select list, and how its columns
// make the record.
struct ReadLayout {
  std::string columns = {};  // "a, b, ...": each column, or its read expression
  ReadNode record = {};
};

// The layout of every readable field of `table`; a whole-record column is
// the record's JSON text.
[[nodiscard]] ReadLayout read_layout(const Table& table);

// Reads what `node` lays out from `row`, whose select list has the
// layout's columns from `first` on, through `seed`.
[[nodiscard]] json::Status read_node(const ReadNode& node, const sqlite::Statement& row, int first,
                                     json::Seed& seed);

// Reads the record T of `row` into `out`, as read_node reads it.
template <class T>
[[nodiscard]] Status read_record_into(const ReadNode& record, const sqlite::Statement& row,
                                      int first, T& out) {
  json::ReadInto<T> seed(out);
  if (auto read = read_node(record, row, first, seed); !read) return std::unexpected(read.error());
  return {};
}

// The record T of `row`, as read_node reads it.
template <class T>
[[nodiscard]] Result<T> read_record(const ReadNode& record, const sqlite::Statement& row,
                                    int first) {
  T out{};
  if (auto read = read_record_into(record, row, first, out); !read) {
    return std::unexpected(read.error());
  }
  return out;
}

}  // namespace kelvo::store::rows
