// A new row written with each column's value bound to its own parameter,
// rather than taken apart from the record's JSON inside SQL as the upsert
// does (rows/table.hpp): the same row for the cost of a plain insert. The
// connection keeps the statement prepared, so a batch of new records reuses it.
#pragma once

#include "core/json/json.hpp"
#include "store/error.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/column_values.hpp"
#include "store/rows/table.hpp"
#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::store::rows {

class BoundInsert {
 public:
  // `table` has its own project column and a one-part id.
  explicit BoundInsert(const Table& table);

  // The statement: ?1 the project, ?2 the id, column i's value
  // ?(first_column_parameter + i).
  [[nodiscard]] std::string_view sql() const { return sql_; }

  // Inserts `record`, with each of `replaced` in place of its member, as row
  // `id` of the project unless a row of any project already has the id,
  // which is left as it was; whether the row was written. So a writer that
  // expects a new id learns otherwise without a look first.
  template <class T, class... Replaced>
  [[nodiscard]] Result<bool> run(sqlite::Connection& connection, std::string_view project_id,
                                 std::string_view id, const T& record,
                                 const Replaced&... replaced) const {
    json::TextWriter text;
    if (reads_text_) write_replaced(text, record, replaced...);
    const std::string record_json = text.take();
    // Made before the statement, so they outlive it and bind without a copy.
    const std::vector<ColumnValue> values = column_values(table_.columns, record, replaced...);
    auto statement = connection.prepare(sql_);
    if (!statement) return std::unexpected(statement.error());
    // The caller's ids outlive the statement too.
    for (const auto& [index, kept] :
         {std::pair{1, project_id}, {2, id}, {3, std::string_view(record_json)}}) {
      if (auto bound = statement->bind_kept(index, kept); !bound) {
        return std::unexpected(bound.error());
      }
    }
    if (auto bound = bind_columns(*statement, bound_, values, true); !bound) {
      return std::unexpected(bound.error());
    }
    if (auto ran = statement->run(); !ran) return std::unexpected(ran.error());
    return statement->changes() == 1;
  }

 private:
  const Table& table_;
  std::string sql_;
  std::uint64_t bound_ = 0;  // the columns bound to their own parameter
  bool reads_text_ = false;  // a column is written through an expression over ?3
};

}  // namespace kelvo::store::rows
