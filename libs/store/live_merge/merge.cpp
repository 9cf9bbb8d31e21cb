// Design note: merge and rebase.
//
// The project always shows every logged operation applied in Live operation
// order. A merge inserts what is new and acknowledges identical echoes; the
// rebase then takes the project back to just before the earliest new
// operation, by running the inverses of every later row that holds one,
// newest first, and applies those rows again in order.
//
// A row, as these functions move it:
//   pending (acknowledged 0)       -> acknowledged by an identical echo (merge);
//   new (acknowledged 1, no inverse) -> applied, with an inverse, or conflicted,
//                                     without one (rebase of the same merge);
//   applied or conflicted at or after a later merge point -> applied again
//                                     and given a fresh inverse, or conflicted.
// Invariants:
//   1. Every check of one operation runs before the next in Live order is
//      looked at, so the refusal returned is that of the first bad operation.
//   2. Each re-applied row runs in a savepoint of its own, released on both
//      paths (ROLLBACK TO leaves it open), so a conflict undoes that row alone.
//   3. In `op_log` the rebase changes only `inverse_json`, in `undo_log` only
//      `inverse_json`; stored commands and acknowledgements stay.
//   4. Nothing here commits: a failure leaves the caller's rollback.
#include "store/live_merge/merge.hpp"

#include "core/json/json.hpp"
#include "core/validation/identifier.hpp"
#include "store/executor/budget_check.hpp"
#include "store/executor/dispatch.hpp"
#include "store/live/history.hpp"
#include "store/live/remote_check.hpp"
#include "store/live/stable.hpp"
#include "store/live/tables.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/described.hpp"
#include "store/rows/history.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kelvo::store::live::log {

namespace {

// What a conflicted local edit leaves its history row to undo: nothing.
constexpr std::string_view empty_batch_json = R"({"Batch":[]})";

template <class T, class... Ts>
constexpr bool one_of = (std::is_same_v<T, Ts> || ...);

bool before(const sync::Operation& a, const sync::Operation& b) {
  if (a.lamport != b.lamport) return a.lamport < b.lamport;
  return a.client_id < b.client_id;  // char_traits compare bytes as unsigned, as SQLite does
}

// The failures after which a re-applied operation stays in the log without
// effect instead of stopping the rebase: the record-level refusals, and
// constraint violations told by SQLite's result code.
bool conflicted(const Error& error) {
  return std::visit(
      [](const auto& payload) {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, sqlite::Error>) {
          return (payload.code & 0xff) == SQLITE_CONSTRAINT;
        } else {
          return one_of<T, ValidationError, BudgetError, Error::Missing, Error::LinkedCallSheetId,
                        Error::InvalidCommand, Refusal, Error::DuplicateCallSheetId,
                        Error::StripPosition, Error::TagRange>;
        }
      },
      error.value);
}

executor::MutationMode mode_of(sync::OperationKind kind) {
  switch (kind) {
    case sync::OperationKind::Apply:
      return executor::MutationMode::Edit;
    case sync::OperationKind::Undo:
      return executor::MutationMode::Undo;
    case sync::OperationKind::Redo:
      return executor::MutationMode::Redo;
  }
  return executor::MutationMode::Edit;
}

bool provenance_fits(const sync::Operation& operation) {
  if (operation.kind == sync::OperationKind::Apply) return !operation.history_target;
  return operation.history_target && *operation.history_target > 0 &&
         *operation.history_target < operation.lamport;
}

// The checks of one received operation that need nothing of the log.
Status well_formed(const sync::Operation& operation, std::uint64_t clock_bound) {
  if (auto id = validation::identifier(operation.client_id); !id) {
    return std::unexpected(Error{id.error()});
  }
  if (operation.client_id.size() > max_client_id_bytes || operation.lamport == 0 ||
      operation.lamport > max_lamport || operation.lamport > clock_bound) {
    return refuse(Refusal::LiveClientOrClock);
  }
  if (!provenance_fits(operation)) return refuse(Refusal::LiveHistoryProvenance);
  if (auto checked = live::check_remote(operation.command); !checked) return checked;
  if (std::holds_alternative<command::SetLiveEnrollment>(operation.command)) {
    return refuse(Refusal::RemoteLiveEnrollment);
  }
  return {};
}

// The logged operation at the same place as `operation`, as far as an echo is compared.
Result<std::optional<tables::LogRow>> logged_row(sqlite::Connection& connection,
                                                 std::string_view project_id,
                                                 const sync::Operation& operation) {
  static const rows::described::Select<tables::LogRow> select(
      {"kind", "command_json", "history_target"},
      "WHERE project_id=?1 AND client_id=?2 AND lamport=?3");
  return select.first(connection, project_id, operation.client_id,
                      static_cast<std::int64_t>(operation.lamport));
}

// The log stores commands in stored form, so an echo must bring back exactly what was sent.
Status acknowledge_echo(sqlite::Connection& connection, std::string_view project_id,
                        const sync::Operation& operation, const tables::LogRow& logged) {
  auto kind = kind_of(logged.kind);
  if (!kind) return std::unexpected(kind.error());
  if (*kind != operation.kind || logged.history_target != operation.history_target) {
    return refuse(Refusal::LiveOperationDiffers);
  }
  auto stored = json::from_text<Command>(logged.command_json);
  if (!stored) return std::unexpected(stored.error());
  if (*stored != operation.command) return refuse(Refusal::LiveOperationDiffers);
  static const rows::described::Update<tables::LogRow> acknowledge(
      {"acknowledged"}, "project_id=?1 AND client_id=?2 AND lamport=?3", 3);
  return acknowledge.run(connection, tables::LogRow{.acknowledged = true}, project_id,
                         operation.client_id, static_cast<std::int64_t>(operation.lamport));
}

Status insert_new(sqlite::Connection& connection, std::string_view project_id,
                  const sync::Operation& operation) {
  const auto lamport = static_cast<std::int64_t>(operation.lamport);
  if (auto ordered = rows::refuse_if_exists(
          connection, Refusal::LiveOutOfOrder,
          "SELECT EXISTS(SELECT 1 FROM op_log WHERE project_id=?1 AND client_id=?2 AND "
          "lamport>?3 AND acknowledged=1)",
          project_id, operation.client_id, lamport);
      !ordered) {
    return ordered;
  }
  static const rows::described::Insert<tables::LogRow> insert;
  // As it came, not in stored form: it is what every other client holds.
  return insert.run(connection, project_id,
                    tables::LogRow{.client_id = operation.client_id,
                                   .lamport = operation.lamport,
                                   .kind = std::string(sync::kind_text(operation.kind)),
                                   .command_json = json::to_text(operation.command),
                                   .inverse_json = std::nullopt,
                                   .acknowledged = true,
                                   .local_history_seq = std::nullopt,
                                   .history_target = operation.history_target});
}

// The command a row runs when applied again: an undo or redo compensates its target as the
// log now stands, which the rows before it have just settled.
Result<std::optional<Command>> compensating(sqlite::Connection& connection,
                                            std::string_view project_id,
                                            const sync::Operation& operation) {
  if (!operation.history_target) return std::optional<Command>{};
  auto found = history::compensation(connection, project_id, operation.client_id, operation.lamport,
                                     *operation.history_target, operation.kind);
  if (!found) return std::unexpected(found.error());
  if (!*found) return refuse(Refusal::LiveHistoryTargetNotApplied);
  return found;
}

// Runs `command` and the budget check the executor runs after it. The kept check state gives
// finance::validate's outcome while re-reading only what each command can have changed.
Result<Command> apply_checked(sqlite::Connection& connection, std::string_view project_id,
                              const Command& command, executor::MutationMode mode,
                              executor::finance::CheckState& budget) {
  executor::Events discarded;
  auto inverse =
      executor::mutation::execute(connection, project_id, command, discarded, mode, &budget);
  if (!inverse) return inverse;
  if (auto checked = budget.check(connection, project_id, command, *inverse); !checked) {
    return std::unexpected(checked.error());
  }
  return inverse;
}

// Applies one row again in its own savepoint: its fresh inverse text, or none when it
// conflicted and was rolled back.
Result<std::optional<std::string>> reapply(sqlite::Connection& connection,
                                           std::string_view project_id, const Stored& row,
                                           executor::finance::CheckState& budget) {
  const sync::Operation& operation = row.operation;
  auto compensation = compensating(connection, project_id, operation);
  if (auto opened = rows::execute(connection, "SAVEPOINT live_rebase_row"); !opened) {
    return std::unexpected(opened.error());
  }
  budget.begin(connection, project_id);
  const auto run = [&]() -> Result<Command> {
    if (!compensation) return std::unexpected(compensation.error());
    const Command& command = *compensation ? **compensation : operation.command;
    return apply_checked(connection, project_id, command, mode_of(operation.kind), budget);
  };
  Result<Command> inverse = run();
  if (inverse) {
    if (auto released = rows::execute(connection, "RELEASE live_rebase_row"); !released) {
      return std::unexpected(released.error());
    }
    return std::optional<std::string>{json::to_text(stable::stored_form(*inverse))};
  }
  if (!conflicted(inverse.error())) return std::unexpected(inverse.error());
  if (auto undone =
          connection.execute_batch("ROLLBACK TO live_rebase_row; RELEASE live_rebase_row");
      !undone) {
    return std::unexpected(undone.error());
  }
  return std::optional<std::string>{};
}

Status undo_from_newest(sqlite::Connection& connection, std::string_view project_id,
                        const std::vector<Stored>& rows) {
  executor::Events discarded;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (!row->inverse_json) continue;  // new, or conflicted: nothing of it is in the project
    auto inverse = json::from_text<Command>(*row->inverse_json);
    if (!inverse) return std::unexpected(inverse.error());
    auto undone = executor::mutation::execute(connection, project_id, *inverse, discarded,
                                              executor::MutationMode::Undo);
    if (!undone) return std::unexpected(undone.error());
    discarded.clear();
  }
  return {};
}

}  // namespace

Status merge(sqlite::Connection& connection, std::string_view project_id,
             std::span<const sync::Operation> operations) {
  if (operations.size() > max_merged_operations) return refuse(Refusal::TooManyLiveOperations);
  auto newest = connection.query_integer(
      "SELECT coalesce(max(lamport),0) FROM op_log WHERE project_id=?1", project_id);
  if (!newest) return std::unexpected(newest.error());
  const auto seen = static_cast<std::uint64_t>(*newest);
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t clock_bound = seen > most - clock_reach ? most : seen + clock_reach;
  if (operations.empty()) return {};

  std::vector<const sync::Operation*> order;
  order.reserve(operations.size());
  for (const sync::Operation& operation : operations) order.push_back(&operation);
  std::ranges::sort(
      order, [](const sync::Operation* a, const sync::Operation* b) { return before(*a, *b); });

  std::optional<Cursor> merge_point;
  for (const sync::Operation* operation : order) {
    if (auto checked = well_formed(*operation, clock_bound); !checked) return checked;
    auto logged = logged_row(connection, project_id, *operation);
    if (!logged) return std::unexpected(logged.error());
    if (*logged) {
      if (auto acknowledged = acknowledge_echo(connection, project_id, *operation, **logged);
          !acknowledged) {
        return acknowledged;
      }
      continue;
    }
    if (auto inserted = insert_new(connection, project_id, *operation); !inserted) {
      return inserted;
    }
    // Taken in Live order, the first one inserted is the earliest.
    if (!merge_point) {
      merge_point = Cursor{.lamport = operation->lamport, .client_id = operation->client_id};
    }
  }

  if (merge_point) {
    if (auto rebased = rebase(connection, project_id, *merge_point); !rebased) return rebased;
    if (auto touched = rows::execute(
            connection, "UPDATE projects SET updated_at=CURRENT_TIMESTAMP WHERE id=?1", project_id);
        !touched) {
      return touched;
    }
  }
  // The clock only rises.
  static const rows::described::Update<tables::EnrollmentRow> raise_clock(
      {"lamport"}, "project_id=?1 AND lamport<?2", 1);
  return raise_clock.run(
      connection,
      tables::EnrollmentRow{.lamport = static_cast<std::int64_t>(order.back()->lamport)},
      project_id);
}

Status rebase(sqlite::Connection& connection, std::string_view project_id, const Cursor& from) {
  auto rows = operations(connection, project_id, false, from);
  if (!rows) return std::unexpected(rows.error());
  if (auto undone = undo_from_newest(connection, project_id, *rows); !undone) return undone;

  static const rows::described::Update<tables::LogRow> store_inverse(
      {"inverse_json"}, "project_id=?1 AND client_id=?2 AND lamport=?3", 3);
  static const rows::described::Update<rows::history::HistoryRow> store_history_inverse(
      {"inverse_json"}, "project_id=?1 AND seq=?2", 2);
  executor::finance::CheckState budget;
  for (const Stored& row : *rows) {
    auto inverse = reapply(connection, project_id, row, budget);
    if (!inverse) return std::unexpected(inverse.error());
    const sync::Operation& operation = row.operation;
    const auto lamport = static_cast<std::int64_t>(operation.lamport);
    if (auto stored = store_inverse.run(connection, tables::LogRow{.inverse_json = *inverse},
                                        project_id, operation.client_id, lamport);
        !stored) {
      return stored;
    }
    if (row.local_history_seq && operation.kind != sync::OperationKind::Undo) {
      const rows::history::HistoryRow entry{
          .inverse_json = *inverse ? **inverse : std::string(empty_batch_json)};
      if (auto stored_history =
              store_history_inverse.run(connection, entry, project_id, *row.local_history_seq);
          !stored_history) {
        return stored_history;
      }
    }
    // Only a row that applied leaves the kept check state true; after a conflict the next
    // begin finds it touched, and drops it. The rows share one transaction, which no
    // other connection can write into.
    if (*inverse) {
      budget.seal(connection, project_id);
      budget.settle();
    }
  }
  return {};
}

}  // namespace kelvo::store::live::log
