// The checks of the two finance commands: one budget edit, and the recorded
// actuals of one shoot day. Each looks only at the record it is given;
// references, uniqueness against stored data and totals are the executor's
// concern once the change is applied. Pure functions, safe from any thread.
#pragma once

#include "core/budget/edit.hpp"
#include "core/daily/daily_records.hpp"
#include "core/validation/validation_error.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace kelvo::validation::finance {

// The largest amount of money, in cents, a budget record may hold.
inline constexpr std::int64_t max_money_cents = 999'999'999'999'999;

// Each entry an id and none repeated ("Duplicate reference."); empty passes.
[[nodiscard]] Validated ids(std::span<const std::string> ids);

// A template edit always passes; any other edit needs an id, and when it
// carries a record, that record's texts, ids, money within
// 0..999,999,999,999,999 cents ("Money exceeds the supported range."), day
// quantities and fringe rates are checked in field order.
[[nodiscard]] Validated budget(const BudgetEdit& edit);

// Pushed then completed scene ids; call, meals and wrap in non-decreasing
// order; every meal longer than zero; the first shot within call and wrap.
[[nodiscard]] Validated actuals(const DailyActuals& actuals);

}  // namespace kelvo::validation::finance
