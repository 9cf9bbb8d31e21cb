// Statements over a table whose rows are described once as rows::Column
// entries (live/tables.hpp, rows/history.hpp) but are no project records: no
// record id, no upsert from JSON, no deletion guards. A statement names the
// fields it reads or writes; their columns, the select list and the read back
// into the row come from the description (rows/row_reader.hpp), and written
// values from the row's JSON form (rows/column_values.hpp). The caller's text
// adds only what is special to one query: its WHERE, ORDER and LIMIT.
//
// Each row type has one table (rows::described_table, declared beside it),
// and the fields a statement names are checked against that table's columns
// while compiling: a misspelt field, or an update of a column that is only
// read, does not build.
//
// Callers: the undo history (the executor, the bundle's history reads and
// copies, the Live merge's rebase) and the Live log, history, enrollment and
// status code, the merge and the bundle's sync exchange. A statement object is
// immutable once built and safe to share between threads; each call runs on
// the caller's connection, on the thread that holds it, in the caller's
// transaction.
#pragma once

#include "store/error.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/column_values.hpp"
#include "store/rows/described_table.hpp"
#include "store/rows/row_reader.hpp"
#include "store/rows/table.hpp"
#include "store/sqlite/connection.hpp"

#include <cassert>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::rows::described {

// Not constant, so never reached while building: a call to one names the
// fault that stopped the build.
void field_is_not_a_column_of_its_rows_table();
void field_is_only_read_in_its_rows_table();

// The column of `table` holding `field`, or null.
[[nodiscard]] consteval const rows::Column* column_named(const rows::Table& table,
                                                         std::string_view field) {
  for (const rows::Column& column : table.columns) {
    if (column.field == field) return &column;
  }
  return nullptr;
}

// Whether the statements of this file may write a field.
enum class Access : std::uint8_t { Read, Write };

// A field of Row named by its Describe key, checked while compiling: a name
// that no column of Row's table holds does not build, nor does one written
// where its column is only read.
template <class Row, Access access>
class CheckedField {
 public:
  // Implicit, so that a statement takes a braced list of names.
  consteval CheckedField(const char* key)  // NOLINT(google-explicit-constructor)
      : name_(key) {
    static_assert(rows::described_table<Row> != nullptr, "the row declares its described_table");
    const rows::Column* column = column_named(*rows::described_table<Row>, name_);
    if (column == nullptr) field_is_not_a_column_of_its_rows_table();
    if (access == Access::Write && column->use == rows::Use::Read) {
      field_is_only_read_in_its_rows_table();
    }
  }
  [[nodiscard]] constexpr std::string_view name() const { return name_; }

 private:
  std::string_view name_;
};

template <class Row>
using Field = CheckedField<Row, Access::Read>;
template <class Row>
using WrittenField = CheckedField<Row, Access::Write>;

// The columns of `table` that hold `fields`, in the order of `fields`; every
// column of the table for no fields. Fields are named by their Describe keys,
// each one a column's.
using Fields = std::span<const std::string_view>;

[[nodiscard]] std::vector<rows::Column> columns_of(const rows::Table& table, Fields fields);

// The statement texts below, and their read layout.
[[nodiscard]] rows::ReadLayout select_layout(const rows::Table& table, Fields fields);
[[nodiscard]] std::string select_text(const rows::Table& table, const rows::ReadLayout& layout,
                                      std::string_view tail);
// `returning`, when not empty, is the select list the insert returns.
[[nodiscard]] std::string insert_text(const rows::Table& table,
                                      std::span<const rows::Column> columns,
                                      std::string_view returning);
[[nodiscard]] std::string update_text(const rows::Table& table,
                                      std::span<const rows::Column> columns, std::string_view where,
                                      int keys);

[[nodiscard]] std::string delete_text(const rows::Table& table, std::string_view where);

// Binds `values`, those of `columns`, from parameter `first` on; `kept`
// values outlive the statement (see rows::bind).
[[nodiscard]] Status bind_written(sqlite::Statement& statement, int first,
                                  std::span<const rows::Column> columns,
                                  std::span<const rows::ColumnValue> values, bool kept = false);
// Runs `statement` with `values` bound as bind_written binds them.
[[nodiscard]] Status run_with(Result<sqlite::Statement> statement, int first,
                              std::span<const rows::Column> columns,
                              std::span<const rows::ColumnValue> values);

// The names of checked fields.
template <class Row, Access access>
[[nodiscard]] std::vector<std::string_view> names(
    std::span<const CheckedField<Row, access>> fields) {
  std::vector<std::string_view> out;
  out.reserve(fields.size());
  for (const auto& field : fields) out.push_back(field.name());
  return out;
}
template <class Row, Access access>
[[nodiscard]] std::vector<std::string_view> names(
    std::initializer_list<CheckedField<Row, access>> fields) {
  return names(std::span<const CheckedField<Row, access>>(fields.begin(), fields.size()));
}

// The table of Row's statements.
template <class Row>
[[nodiscard]] constexpr const rows::Table& table_of() {
  static_assert(rows::described_table<Row> != nullptr, "the row declares its described_table");
  return *rows::described_table<Row>;
}

// A read of some fields of a row; the fields it leaves out keep their
// defaults, so the row's Describe gives every field a default.
template <class Row>
class Select {
 public:
  // "SELECT <the fields' columns> FROM <Row's table> <tail>"; `tail` binds ?1 on. `fields`
  // names at least one field.
  Select(std::span<const Field<Row>> fields, std::string_view tail)
      : layout_(select_layout(table_of<Row>(), names(fields))),
        sql_(select_text(table_of<Row>(), layout_, tail)) {}
  Select(std::initializer_list<Field<Row>> fields, std::string_view tail)
      : Select(std::span<const Field<Row>>(fields.begin(), fields.size()), tail) {}

  [[nodiscard]] std::string_view sql() const { return sql_; }
  // The row whose select list is this statement's, as far as it selects.
  [[nodiscard]] Result<Row> decode(const sqlite::Statement& row) const {
    return rows::read_record<Row>(layout_.record, row, 0);
  }

  // The first row, none without any.
  template <class... Params>
  [[nodiscard]] Result<std::optional<Row>> first(sqlite::Connection& connection,
                                                 const Params&... params) const {
    return rows::first(connection, sql_, decoder(), params...);
  }
  // Every row, in the statement's order; the first failing row ends the read.
  template <class... Params>
  [[nodiscard]] Result<std::vector<Row>> all(sqlite::Connection& connection,
                                             const Params&... params) const {
    return rows::collect(connection, sql_, decoder(), params...);
  }

 private:
  [[nodiscard]] auto decoder() const {
    return [this](const sqlite::Statement& row) { return decode(row); };
  }

  rows::ReadLayout layout_;
  std::string sql_;
};

// The insert of a whole row: the project id as ?1, then every written column.
template <class Row>
class Insert {
 public:
  Insert()
      : columns_(columns_of(table_of<Row>(), {})),
        sql_(insert_text(table_of<Row>(), columns_, {})) {}
  // As above, returning the columns of `returning`: those the database
  // assigns on insert, such as a key or a default.
  explicit Insert(std::initializer_list<Field<Row>> returning)
      : columns_(columns_of(table_of<Row>(), {})),
        returning_(select_layout(table_of<Row>(), names(returning))),
        sql_(insert_text(table_of<Row>(), columns_, returning_->columns)) {}

  [[nodiscard]] Status run(sqlite::Connection& connection, std::string_view project_id,
                           const Row& row) const {
    return run_with(rows::detail::prepared(connection, sql_, project_id), 2, columns_,
                    rows::column_values(columns_, row));
  }

  // Inserts `row` and reads back the returned fields as the database
  // stored them; the others keep their defaults. Only for an insert built
  // with `returning`.
  [[nodiscard]] Result<Row> run_returning(sqlite::Connection& connection,
                                          std::string_view project_id, const Row& row) const {
    assert(returning_);
    // Made before the statement, so they outlive it and bind without a copy:
    // a large edit's history texts are megabytes.
    const std::vector<rows::ColumnValue> values = rows::column_values(columns_, row);
    auto statement = rows::detail::prepared(connection, sql_, project_id);
    if (!statement) return std::unexpected(statement.error());
    if (auto bound = bind_written(*statement, 2, columns_, values, true); !bound) {
      return std::unexpected(bound.error());
    }
    const auto stepped = statement->step();
    if (!stepped) return std::unexpected(stepped.error());
    assert(*stepped);  // an insert that succeeds returns its row
    return rows::read_record<Row>(returning_->record, *statement, 0);
  }

 private:
  std::vector<rows::Column> columns_;
  std::optional<rows::ReadLayout> returning_ = {};
  std::string sql_;
};

// The update of some fields of the rows `where` picks, set to their values in
// a row.
template <class Row>
class Update {
 public:
  // "UPDATE <Row's table> SET <column>=?<keys + 1>, ... WHERE <where>": `where`
  // binds ?1 to ?keys, and may compare with the values after them.
  Update(std::initializer_list<WrittenField<Row>> fields, std::string_view where, int keys)
      : columns_(columns_of(table_of<Row>(), names(fields))),
        keys_(keys),
        sql_(update_text(table_of<Row>(), columns_, where, keys)) {}

  // `keys` bind ?1 on; each field's value in `values` the parameter after.
  template <class... Keys>
  [[nodiscard]] Status run(sqlite::Connection& connection, const Row& values,
                           const Keys&... keys) const {
    assert(static_cast<int>(sizeof...(Keys)) == keys_);
    return run_with(rows::detail::prepared(connection, sql_, keys...), keys_ + 1, columns_,
                    rows::column_values(columns_, values));
  }

 private:
  std::vector<rows::Column> columns_;
  int keys_;
  std::string sql_;
};

// The deletion of the rows `where` picks: "DELETE FROM <table> WHERE
// <where>", or of every row for an empty `where`.
class Delete {
 public:
  Delete(const rows::Table& table, std::string_view where) : sql_(delete_text(table, where)) {}

  // `keys` bind ?1 on.
  template <class... Keys>
  [[nodiscard]] Status run(sqlite::Connection& connection, const Keys&... keys) const {
    return rows::execute(connection, sql_, keys...);
  }

 private:
  std::string sql_;
};

}  // namespace kelvo::store::rows::described
