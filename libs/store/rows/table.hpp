// One description per stored record: its table, id column, list order and,
// per field of its JSON form (named by its Describe key, nested keys joined
// with '.'), the column that stores it and how the value crosses. From that
// description a Rows<T> builds, once, the statements of get, list, upsert,
// remove and the existence check of a reference; every statement is our own constant text and every
// value is bound (?1 the project id, ?2 the record id, ?3 the record's compact JSON, taken apart
// inside the INSERT with -> and ->>, ?4 the first part of a two-part key). Reads select the columns
// themselves and build the record from them (rows/row_reader.hpp); a write over the record just
// read updates only the columns whose values differ, each bound to its value
// (rows/column_values.hpp).
//
// Descriptions are constant data, so other tables (the deletion guards) name
// a table through its description. A Rows<T> is immutable once built, but
// for the sizes of its last listings, kept to size the next; it is safe to
// share between threads. Each call runs on the caller's connection, one
// thread at a time, in the caller's transaction.
#pragma once

#include "core/json/codec.hpp"
#include "core/json/json.hpp"
#include "store/error.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/column_values.hpp"
#include "store/rows/guards.hpp"
#include "store/rows/row_reader.hpp"
#include "store/sqlite/connection.hpp"

#include <cassert>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::rows {

// How a field's value crosses between the JSON form and its column.
enum class Conversion : std::uint8_t {
  Value,       // a plain SQL value: text, number or NULL
  Json,        // JSON text in the column, the value itself in the record
  JsonOrNull,  // as Json, but a null value is SQL NULL, never the text 'null'
  Flag,        // 0 or 1 in the column, false or true in the record
  Whole,       // the column holds the whole record's JSON text
  // An enumeration: the column names the variant, and the fields of a
  // variant with data are the fields under `<field>.<Variant>.`; written
  // through `write`.
  Variant,
};

// Which way a field crosses.
enum class Use : std::uint8_t {
  Both,
  Read,  // computed on read from other columns (`read` gives the expression)
};

struct Column {
  std::string_view field = {};  // the Describe key path; empty for Conversion::Whole
  std::string_view column = {};
  Conversion conversion = Conversion::Value;
  Use use = Use::Both;
  std::string_view fallback = {};  // SQL value written when the JSON leaves the field out
  bool insert_only = false;        // written when the row is inserted, kept on update
  std::string_view read = {};      // SQL value read in place of the column, then converted
  std::string_view write = {};     // SQL expression written in place of the field's value
};

// How a table without a project column belongs to the project: its
// `column` holds the id of a row of `table`, which has one. A write that
// would place a row outside the project, or take over another project's
// row, is refused with `outside`.
struct Through {
  std::string_view table = {};
  std::string_view column = {};
  Refusal outside = {};
};

// A list ordered first by columns of another table's row, whose id `column`
// holds: the list joins that row once instead of looking it up for each sort
// key of each row.
struct OrderOwner {
  std::string_view table = {};
  std::string_view column = {};
  std::span<const std::string_view> by = {};  // the owner's columns, most significant first
};

// The order of a table listed in its scenes' script order.
inline constexpr std::string_view by_scene_order[] = {"sort_key"};

struct Table {
  std::string_view name = {};
  std::string_view id = "id";  // empty: one row per project, keyed by its project column
  std::string_view project = "project_id";  // the column holding the project's id
  std::string_view order = {};              // ORDER BY of the list, after `order_owner`'s
  OrderOwner order_owner = {};              // none: `order` alone
  std::span<const Column> columns = {};
  Through through = {};  // none for a table with its own project column
  // A two-part key's first column (bound as ?4); `id` is its second.
  std::string_view group = {};
  // The record lives in the one Whole column of another record's row: a
  // write sets the column, none sets it NULL, a row without it is no record,
  // and a missing row is Missing { name, id }.
  bool within = false;
};

// The statements derived from one description.
struct Statements {
  ReadLayout read = {};         // the columns a read selects and how they make the record
  std::string select_one = {};  // the record of ?2
  std::string select_all = {};  // id, record of every row, in the table's order
  // As select_all in storage order: of project ?1 for a table with its own
  // project column, every row of the table for one through another.
  std::string select_stored = {};
  std::string upsert = {};
  std::string remove = {};
  std::string exists = {};  // whether ?2 is a row of the project (any row, without an id)
  std::string scope = {};   // the condition that a row is of project ?1
};

[[nodiscard]] Statements statements(const Table& table);

// How a record is written over the stored one it replaces.
struct Change {
  enum class Kind : std::uint8_t {
    Nothing,  // every written column keeps its value: no write
    Whole,    // the owner of a table through another changes: the upsert
    Columns,  // an UPDATE of the columns in `columns`
  };
  Kind kind = Kind::Nothing;
  std::uint64_t columns = 0;  // bit i: the table's column i
};

// Compares the values column_values() took from the stored record and from
// the new one; insert-only columns are never part of an update.
[[nodiscard]] Change change_of(const Table& table, std::span<const ColumnValue> stored,
                               std::span<const ColumnValue> record);

// In the UPDATE of changed columns, column i's value is this parameter plus
// i; ?1 to ?4 are bound as the upsert binds them.
inline constexpr int first_column_parameter = 5;

// Whether the UPDATE of `columns` reads the record's JSON text as ?3: a
// column written through an expression takes its value from it.
[[nodiscard]] bool reads_record_text(const Table& table, std::uint64_t columns);

// Binds the value of each column in `columns` to its parameter; `kept`
// values outlive the statement (see bind).
[[nodiscard]] Status bind_columns(sqlite::Statement& statement, std::uint64_t columns,
                                  std::span<const ColumnValue> values, bool kept = false);

// The UPDATE of each set of changed columns, built when first asked for and
// kept; safe to share between threads.
class UpdateTexts {
 public:
  explicit UpdateTexts(const Table& table) : table_(table) {}
  [[nodiscard]] const std::string& of(std::uint64_t columns) const;

 private:
  const Table& table_;
  mutable std::mutex mutex_;
  mutable std::map<std::uint64_t, std::string> texts_;  // entries stay put once made
};

// A record of a table with a two-part key, with both parts.
template <class T>
struct Grouped {
  std::string group = {};
  std::string id = {};
  T record = {};
};

// A record read with the row it is stored in, so that a write later in the
// same transaction goes straight to that row instead of looking its key up.
template <class T>
struct Located {
  std::int64_t row = 0;
  std::string id = {};
  T record = {};
};

template <class T>
class Rows {
 public:
  // Builds every statement of the table; `table` must outlive this object.
  explicit Rows(const Table& table) : table_(table), sql_(statements(table)), updates_(table) {}

  [[nodiscard]] std::string_view name() const { return table_.name; }
  // The upsert: ?1 the project id, ?2 the record id, ?3 the record's JSON text.
  [[nodiscard]] std::string_view upsert() const { return sql_.upsert; }
  // For special queries over the table: the select list of one record, and
  // the record of a row whose select list has it from column `first` on.
  [[nodiscard]] std::string_view columns() const { return sql_.read.columns; }
  [[nodiscard]] Result<T> decode(const sqlite::Statement& row, int first) const {
    return read_record<T>(sql_.read.record, row, first);
  }
  // For special queries: that a row is of project ?1, and the list order.
  [[nodiscard]] std::string_view scope() const { return sql_.scope; }
  [[nodiscard]] std::string_view order() const { return table_.order; }

  // The record of `id`; none when the project has no such row.
  [[nodiscard]] Result<std::optional<T>> get(sqlite::Connection& connection,
                                             std::string_view project_id,
                                             std::string_view id) const {
    return rows::first(connection, sql_.select_one, decoder(0), project_id, id);
  }

  // Passes when the project has row `id`; otherwise Missing { record, id },
  // `record` the table's name unless the caller names the record.
  [[nodiscard]] Status require(sqlite::Connection& connection, std::string_view project_id,
                               std::string_view id) const {
    return require(connection, project_id, id, table_.name);
  }
  [[nodiscard]] Status require(sqlite::Connection& connection, std::string_view project_id,
                               std::string_view id, std::string_view record) const {
    auto found = rows::exists(connection, sql_.exists, project_id, id);
    if (!found) return std::unexpected(found.error());
    if (!*found) return std::unexpected(Error{Error::Missing{record, std::string(id)}});
    return {};
  }

  // For a table of one row per project: its record, none without a row.
  [[nodiscard]] Result<std::optional<T>> get(sqlite::Connection& connection,
                                             std::string_view project_id) const {
    return rows::first(connection, sql_.select_one, decoder(0), project_id);
  }
  // For a table of one row per project: whether the project has its row.
  [[nodiscard]] Result<bool> exists(sqlite::Connection& connection,
                                    std::string_view project_id) const {
    return rows::exists(connection, sql_.exists, project_id);
  }
  // For a table of one row per project: writes the whole record, or deletes
  // the row with none; no deletion guard runs (the finance row is named by nothing).
  [[nodiscard]] Status put(sqlite::Connection& connection, std::string_view project_id,
                           const std::optional<T>& record) const {
    if (!record) return execute(connection, sql_.remove, project_id);
    // ?2, the id, is not in the statement; it is bound to keep ?3 in place.
    return execute(connection, sql_.upsert, project_id, nullptr, json::to_text(*record));
  }

  // Every record of the project with its id, in the table's order.
  [[nodiscard]] Result<json::Keyed<T>> list(sqlite::Connection& connection,
                                            std::string_view project_id) const {
    return keyed_rows(listed_, connection, sql_.select_all, project_id);
  }

  // As list, in storage order, for a table with its own project column: for
  // a caller that puts the records in order itself, sparing SQLite a
  // temporary B-tree and an owner join.
  [[nodiscard]] Result<json::Keyed<T>> list_stored(sqlite::Connection& connection,
                                                   std::string_view project_id) const {
    assert(table_.through.table.empty() && "a table through another lists every row");
    return keyed_rows(stored_, connection, sql_.select_stored, project_id);
  }
  // Every row of a table through another, whatever its project, in storage
  // order: for a caller that keeps the rows of the owners it read and puts
  // them in order, sparing SQLite a check of each row's owner.
  [[nodiscard]] Result<json::Keyed<T>> list_every_row(sqlite::Connection& connection) const {
    assert(!table_.through.table.empty() && "a table with a project column lists by it");
    return keyed_rows(stored_, connection, sql_.select_stored);
  }

  // Every (id, record) of a special query that selects the id, then columns().
  template <class... Params>
  [[nodiscard]] Result<json::Keyed<T>> select(sqlite::Connection& connection, std::string_view sql,
                                              const Params&... params) const {
    RowCountHint once;
    return keyed_rows(once, connection, sql, params...);
  }
  // As select, for a query that selects the rowid first, then the id and columns().
  template <class... Params>
  [[nodiscard]] Result<std::vector<Located<T>>> select_located(sqlite::Connection& connection,
                                                               std::string_view sql,
                                                               const Params&... params) const {
    return rows::collect_in_place<Located<T>>(
        connection, sql,
        led_reader<Located<T>>([](const sqlite::Statement& row, Located<T>& out) -> Status {
          auto stored = row.integer(0);
          if (!stored) return std::unexpected(stored.error());
          out.row = *stored;
          return {};
        }),
        params...);
  }

  // Writes the whole record, or deletes its row with none; a delete is
  // refused first as guards::ensure_unreferenced says while something still
  // names the row. Insert-only columns keep their stored value on update.
  // A table through another refuses as its Through says.
  [[nodiscard]] Status put(sqlite::Connection& connection, std::string_view project_id,
                           std::string_view id, const std::optional<T>& record) const {
    if (table_.within) {
      auto changed = changed_rows(
          record ? detail::prepared(connection, sql_.upsert, project_id, id, json::to_text(*record))
                 : detail::prepared(connection, sql_.remove, project_id, id));
      if (!changed) return std::unexpected(changed.error());
      if (*changed == 0)
        return std::unexpected(Error{Error::Missing{table_.name, std::string(id)}});
      return {};
    }
    if (!record) {
      if (auto free = guards::ensure_unreferenced(connection, project_id, table_.name, id); !free) {
        return free;
      }
      return execute(connection, sql_.remove, project_id, id);
    }
    if (table_.through.table.empty()) {
      return execute(connection, sql_.upsert, project_id, id, json::to_text(*record));
    }
    auto changed = changed_rows(
        detail::prepared(connection, sql_.upsert, project_id, id, json::to_text(*record)));
    if (!changed) return std::unexpected(changed.error());
    if (*changed == 0) return refuse(table_.through.outside);
    return {};
  }

  // Writes `record` over `stored`, what get() read for `id` in this
  // transaction: only the columns whose values differ are updated, nothing
  // when none does. An insert, a delete or a new owner of a table through
  // another goes through put above; so does a row that is no longer there.
  [[nodiscard]] Status put(sqlite::Connection& connection, std::string_view project_id,
                           std::string_view id, const std::optional<T>& stored,
                           const std::optional<T>& record) const {
    return put_over(connection, project_id, {}, id, stored, record);
  }

  // A table with a two-part key: `group` names the first part, `id` the second.
  [[nodiscard]] Result<std::optional<T>> get(sqlite::Connection& connection,
                                             std::string_view project_id, std::string_view group,
                                             std::string_view id) const {
    return rows::first(connection, sql_.select_one, decoder(0), project_id, id, nullptr, group);
  }
  // A table with a two-part key: every record of the project with both
  // parts of its key, in the table's order.
  [[nodiscard]] Result<std::vector<Grouped<T>>> list_grouped(sqlite::Connection& connection,
                                                             std::string_view project_id) const {
    return grouped(listed_, connection, sql_.select_all, project_id);
  }
  // As list_every_row, for a table with a two-part key.
  [[nodiscard]] Result<std::vector<Grouped<T>>> list_grouped_every_row(
      sqlite::Connection& connection) const {
    assert(!table_.through.table.empty() && "a table with a project column lists by it");
    return grouped(stored_, connection, sql_.select_stored);
  }
  // A table with a two-part key: as put above.
  [[nodiscard]] Status put(sqlite::Connection& connection, std::string_view project_id,
                           std::string_view group, std::string_view id,
                           const std::optional<T>& stored, const std::optional<T>& record) const {
    return put_over(connection, project_id, group, id, stored, record);
  }

 private:
  [[nodiscard]] Result<sqlite::Statement> bound(sqlite::Connection& connection,
                                                std::string_view sql, std::string_view project_id,
                                                std::string_view group, std::string_view id,
                                                const std::string& text) const {
    if (table_.group.empty()) return detail::prepared(connection, sql, project_id, id, text);
    return detail::prepared(connection, sql, project_id, id, text, group);
  }

  // Runs a bound write; how many rows it changed.
  [[nodiscard]] static Result<std::int64_t> changed_rows(Result<sqlite::Statement> statement) {
    if (!statement) return std::unexpected(statement.error());
    if (auto ran = statement->run(); !ran) return std::unexpected(ran.error());
    return statement->changes();
  }

  // The whole write: the upsert, or the delete behind the deletion guards.
  [[nodiscard]] Status put_whole(sqlite::Connection& connection, std::string_view project_id,
                                 std::string_view group, std::string_view id,
                                 const std::optional<T>& record) const {
    if (table_.group.empty()) return put(connection, project_id, id, record);
    if (!record) {
      auto changed = changed_rows(bound(connection, sql_.remove, project_id, group, id, {}));
      if (!changed) return std::unexpected(changed.error());
      return {};
    }
    auto changed =
        changed_rows(bound(connection, sql_.upsert, project_id, group, id, json::to_text(*record)));
    if (!changed) return std::unexpected(changed.error());
    if (!table_.through.table.empty() && *changed == 0) return refuse(table_.through.outside);
    return {};
  }

  [[nodiscard]] Status put_over(sqlite::Connection& connection, std::string_view project_id,
                                std::string_view group, std::string_view id,
                                const std::optional<T>& stored,
                                const std::optional<T>& record) const {
    if (!stored || !record) return put_whole(connection, project_id, group, id, record);
    const auto values = column_values(table_.columns, *record);
    const Change change = change_of(table_, column_values(table_.columns, *stored), values);
    if (change.kind == Change::Kind::Nothing) return {};
    if (change.kind == Change::Kind::Whole) {
      return put_whole(connection, project_id, group, id, record);
    }
    auto changed =
        changed_rows(update(connection, change.columns, values, project_id, group, id, *record));
    if (!changed) return std::unexpected(changed.error());
    if (*changed == 0) return put_whole(connection, project_id, group, id, record);
    return {};
  }

  // The UPDATE of `columns`, bound to their `values` in `record`.
  [[nodiscard]] Result<sqlite::Statement> update(sqlite::Connection& connection,
                                                 std::uint64_t columns,
                                                 std::span<const ColumnValue> values,
                                                 std::string_view project_id,
                                                 std::string_view group, std::string_view id,
                                                 const T& record) const {
    const std::string text = reads_record_text(table_, columns) ? json::to_text(record) : "";
    auto statement = bound(connection, updates_.of(columns), project_id, group, id, text);
    if (!statement) return statement;
    if (auto bound = bind_columns(*statement, columns, values); !bound) {
      return std::unexpected(bound.error());
    }
    return statement;
  }

  template <class... Params>
  [[nodiscard]] Result<json::Keyed<T>> keyed_rows(RowCountHint& hint,
                                                  sqlite::Connection& connection,
                                                  std::string_view sql,
                                                  const Params&... params) const {
    return rows::collect_in_place<std::pair<std::string, T>>(
        hint, connection, sql,
        [this](const sqlite::Statement& row, std::pair<std::string, T>& out) -> Status {
          if (auto id = row.text_into(0, out.first); !id) return std::unexpected(id.error());
          return read_record_into(sql_.read.record, row, 1, out.second);
        },
        params...);
  }

  template <class... Params>
  [[nodiscard]] Result<std::vector<Grouped<T>>> grouped(RowCountHint& hint,
                                                        sqlite::Connection& connection,
                                                        std::string_view sql,
                                                        const Params&... params) const {
    return rows::collect_in_place<Grouped<T>>(
        hint, connection, sql,
        led_reader<Grouped<T>>([](const sqlite::Statement& row, Grouped<T>& out) -> Status {
          if (auto group = row.text_into(0, out.group); !group) {
            return std::unexpected(group.error());
          }
          return {};
        }),
        params...);
  }

  [[nodiscard]] auto decoder(int first) const {
    return [this, first](const sqlite::Statement& row) { return decode(row, first); };
  }
  // For rows of a leading column, the id, then the record: `read_lead`
  // (statement, Out&) -> Status takes the leading column into Out (a Grouped
  // or a Located).
  template <class Out, class ReadLead>
  [[nodiscard]] auto led_reader(ReadLead read_lead) const {
    return [this, read_lead](const sqlite::Statement& row, Out& out) -> Status {
      if (Status lead = read_lead(row, out); !lead) return lead;
      if (auto id = row.text_into(1, out.id); !id) return std::unexpected(id.error());
      return read_record_into(sql_.read.record, row, 2, out.record);
    };
  }

  const Table& table_;
  Statements sql_;
  UpdateTexts updates_;
  // The sizes of the last listings in the table's order and in storage order.
  mutable RowCountHint listed_;
  mutable RowCountHint stored_;
};

}  // namespace kelvo::store::rows
