// The finance row: a project's budget and daily production records, kept as
// two JSON documents in one row of `finance`. The row exists exactly when
// either document is not empty; a missing row reads as the empty pair. Runs
// in the caller's transaction; one thread at a time, like the connection.
#pragma once

#include "core/budget/budget.hpp"
#include "core/daily/daily_records.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <string_view>

namespace kelvo::store::rows::finance {

struct Finance {
  Budget budget = {};
  DailyRecords daily = {};
  friend bool operator==(const Finance&, const Finance&) = default;
};

// All seven maps empty and no template.
[[nodiscard]] bool is_empty(const Budget& budget);
[[nodiscard]] bool is_empty(const DailyRecords& daily);

// The documents as stored, without group assignment.
[[nodiscard]] Result<Finance> read_raw(sqlite::Connection& connection, std::string_view project_id);
// As read_raw, with the budget's groups assigned in memory.
[[nodiscard]] Result<Finance> read(sqlite::Connection& connection, std::string_view project_id);
// Stores exactly this pair; deletes the row when both are empty.
[[nodiscard]] Status write_raw(sqlite::Connection& connection, std::string_view project_id,
                               const Budget& budget, const DailyRecords& daily);

}  // namespace kelvo::store::rows::finance
