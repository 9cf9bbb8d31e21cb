// The finance row: a project's budget and daily production records, kept as
// two JSON documents in one row of `finance`. The row exists exactly when
// either document is not empty; a missing row reads as the empty pair. Runs
// in the caller's transaction; one thread at a time, like the connection.
#pragma once

#include "core/budget/budget.hpp"
#include "core/daily/daily_records.hpp"
#include "core/json/record.hpp"
#include "store/error.hpp"
#include "store/rows/table.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::rows::finance {

struct Finance {
  Budget budget = {};
  DailyRecords daily = {};
  friend bool operator==(const Finance&, const Finance&) = default;
};

}  // namespace kelvo::store::rows::finance

template <>
struct kelvo::json::Describe<kelvo::store::rows::finance::Finance> {
  static constexpr std::string_view name = "Finance";
  static constexpr std::string_view module = "kelvo_store::rows";
  static constexpr auto fields = std::tuple{
      field("budget", &kelvo::store::rows::finance::Finance::budget),
      field("daily", &kelvo::store::rows::finance::Finance::daily),
  };
};

namespace kelvo::store::rows::finance {

inline constexpr Column finance_columns[] = {
    {.field = "budget", .column = "budget_json", .conversion = Conversion::Json},
    {.field = "daily", .column = "daily_json", .conversion = Conversion::Json},
};
// One row per project, keyed by the project alone.
inline constexpr Table finance_table{
    .name = "finance", .id = {}, .order = "project_id", .columns = finance_columns};

// Built on first use, never at start-up.
inline const Rows<Finance>& finance_rows() {
  static const Rows<Finance> rows{finance_table};
  return rows;
}

// All seven maps empty and no template.
[[nodiscard]] bool is_empty(const Budget& budget);
[[nodiscard]] bool is_empty(const DailyRecords& daily);

// The pair as stored and whether the project has its row, for an edit to
// change in place and write back with write_changed.
struct Stored {
  Finance finance = {};
  bool row = false;
};

// Which documents of the pair an edit changed.
struct Changed {
  bool budget = false;
  bool daily = false;
};

// The row's two JSON texts, copied out of it, so that they can be decoded
// on any thread while the connection reads on.
struct Texts {
  std::string budget = {};
  std::string daily = {};
};

// The documents as stored, without group assignment.
[[nodiscard]] Result<Stored> read_stored(sqlite::Connection& connection,
                                         std::string_view project_id);
[[nodiscard]] Result<Finance> read_raw(sqlite::Connection& connection, std::string_view project_id);
// As read_raw, with the budget's groups assigned in memory.
[[nodiscard]] Result<Finance> read(sqlite::Connection& connection, std::string_view project_id);
// read in two steps: the texts, none without the row, in the caller's
// transaction; then the pair read gives, decoded from them on any thread.
[[nodiscard]] Result<std::optional<Texts>> read_texts(sqlite::Connection& connection,
                                                      std::string_view project_id);
[[nodiscard]] Result<Finance> decode(const std::optional<Texts>& texts);
// The budget alone as stored (no groups assigned), the daily records left
// unread; empty without the row.
[[nodiscard]] Result<Budget> read_budget(sqlite::Connection& connection,
                                         std::string_view project_id);
// One budget line or purchase order as stored, found by its id in the
// stored text without decoding the rest; none without it or the row.
[[nodiscard]] Result<std::optional<BudgetLine>> read_line(sqlite::Connection& connection,
                                                          std::string_view project_id,
                                                          std::string_view id);
[[nodiscard]] Result<std::optional<PurchaseOrder>> read_purchase_order(
    sqlite::Connection& connection, std::string_view project_id, std::string_view id);
// The daily records alone, the budget left unread; empty without the row.
[[nodiscard]] Result<DailyRecords> read_daily(sqlite::Connection& connection,
                                              std::string_view project_id);
// Stores exactly this pair; deletes the row when both are empty.
[[nodiscard]] Status write_raw(sqlite::Connection& connection, std::string_view project_id,
                               const Budget& budget, const DailyRecords& daily);
// Stores `stored.finance` after an edit that changed `changed`: while the
// row exists only the changed documents are encoded and written, otherwise
// as write_raw; `stored.row` follows.
[[nodiscard]] Status write_changed(sqlite::Connection& connection, std::string_view project_id,
                                   Stored& stored, Changed changed);

}  // namespace kelvo::store::rows::finance
