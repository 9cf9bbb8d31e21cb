// The finance commands and the budget check. The five commands that change
// the finance row (EditBudget and the four daily progress commands) each
// rewrite the document they change and hand back their inverse with one
// event; finance commands side by side in a batch take one write. With the check's
// kept state they change its kept row in place and read nothing. After a command
// that can touch the budget or what the daily records name, the executor
// runs `validate`, which evaluates the budget against the whole project and
// checks every id the daily records and the payments hold.
//
// Everything runs in the caller's transaction and never commits or rolls
// back; a failure leaves the rollback to the caller. One thread at a time,
// like the connection.
#pragma once

#include "core/commands/command.hpp"
#include "core/daily/daily_records.hpp"
#include "core/reports/schedule_index.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "store/error.hpp"
#include "store/executor/budget_check.hpp"
#include "store/executor/mode.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::store::executor::finance {

// Applies EditBudget, SetDailyActuals, SetDailyShotStatus, SetDailyShotElapsed or
// SetDailyShotCapture and returns the command that restores the row, with BudgetChanged or
// DailyProgressChanged for the command's shoot day. Setting a shot's status to anything but Shot
// also clears its capture and elapsed time; that inverse is always a Batch (status, capture,
// elapsed). The first Group edit of a budget that stores no groups first stores the groups the
// project shows, so accounts keep the groups they were given; that inverse is a Batch that also
// takes the stored groups back out. References are not checked here (see validate). Any other
// command: Refusal::NotFinanceCommand, nothing written. `state`, when given, is the budget check's
// kept state of this edit (after its begin), whose kept row is changed and noted.
[[nodiscard]] Result<Applied> execute(sqlite::Connection& connection, std::string_view project_id,
                                      const Command& command, CheckState* state = nullptr);

// Changes `row` in memory as the finance commands among `command` (itself,
// or its members in order) changed the stored row when it was applied on
// what `row` holds, and notes it: what another connection's committed edit
// did to the row. Commands planned into others are not followed.
void replay(KeptRow& row, const Command& command);

// Whether `command` is one of the five commands above.
[[nodiscard]] bool is_finance_command(const Command& command);

// Applies `members`, each a finance command, in order as execute does, but
// to one row: one read (none with a kept row) and one write. Their Applied
// in member order. Any other member: Refusal::NotFinanceCommand, nothing
// read or written.
[[nodiscard]] Result<std::vector<Applied>> execute_all(sqlite::Connection& connection,
                                                       std::string_view project_id,
                                                       std::span<const Command> members,
                                                       CheckState* state = nullptr);

// Whether validate must run after `command`: when its declared Traits say
// it can change money or touch the schedule, which budget lines may follow.
// No I/O.
[[nodiscard]] bool needs_validation(const Command& command);

// The budget check. Succeeds at once when the project has no finance row;
// otherwise the first of: the budget's evaluation error, a missing receipt
// asset, a daily entry for a missing shoot day, a completed or pushed scene
// or a recorded shot that does not exist, a capture or elapsed time of a shot
// not marked Shot on that day.
[[nodiscard]] Status validate(sqlite::Connection& connection, std::string_view project_id);

// validate on a project already read whole, finance row included.
[[nodiscard]] Status validate(const ProjectSnapshot& project);

// The part of validate after the evaluation: the receipt assets the payments
// name and the ids the daily records hold, checked against `project`.
[[nodiscard]] Status check_references(const ProjectSnapshot& project);

// The part of check_references that the daily records of `days` can fail,
// the records they name found through `index`: what check_references
// returns when it passed before and only those days' records changed.
[[nodiscard]] Status check_daily_references(const DailyRecords& daily,
                                            const reports::ScheduleIndex& index,
                                            const std::set<std::string>& days);

// Sets (or with none removes) one shot's entry of a shoot day's map and
// returns what was there. A day whose map becomes empty is dropped; removing
// from a day without a map changes nothing.
template <class T>
std::optional<T> set_day_value(PerDayShot<T>& map, const std::string& shoot_day_id,
                               const std::string& shot_id, std::optional<T> value) {
  if (value) {
    auto& shots = map[shoot_day_id];
    std::optional<T> previous;
    if (const auto found = shots.find(shot_id); found != shots.end()) {
      previous = std::move(found->second);
    }
    shots.insert_or_assign(shot_id, std::move(*value));
    return previous;
  }
  const auto day = map.find(shoot_day_id);
  if (day == map.end()) return std::nullopt;
  std::optional<T> previous;
  if (const auto found = day->second.find(shot_id); found != day->second.end()) {
    previous = std::move(found->second);
    day->second.erase(found);
  }
  if (day->second.empty()) map.erase(day);
  return previous;
}

// `Missing` with the static record word and a copy of the id.
[[nodiscard]] Error missing(std::string_view record, std::string_view id);

}  // namespace kelvo::store::executor::finance
