// Undo and redo on a project enrolled in Live. There an undo or redo is an
// operation other editors receive, so it compensates exactly the operation
// it targets, with that operation's current inverse (a rebase may have
// rewritten it), and refuses when another editor has since changed a record
// the compensation would write. Two commands touch the same record when
// their record scopes share a pair.
//
// Callers: the executor's undo and redo (replay), the merge's rebase
// (compensation), each inside its IMMEDIATE transaction, on the thread that
// holds the bundle's connection; a failure leaves the rollback to the
// caller. `scope` is pure and safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"
#include "sync/operation.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::store::live::history {

// (record kind, record id) pairs: ("scene", "s1"), ("budget", "").
using RecordScope = std::set<std::pair<std::string, std::string>>;

// Adds the records `command` touches to `out`; a batch adds those of every member, at any depth.
void scope(const Command& command, RecordScope& out);

// Whether a compensation of `kind` may target an operation of `target` kind: an undo an
// applied or redone operation, a redo an undone one. Never for `kind` Apply.
[[nodiscard]] bool fits(sync::OperationKind kind, sync::OperationKind target);

// The command that undoes or redoes (`kind`) the operation of `client_id` at `target`, for the
// compensating operation of that client at `lamport`; none when the target has no inverse
// left. In order: Refusal::LiveHistoryTargetMissing without that operation;
// Refusal::LiveWrongHistoryAction when the kinds do not fit; none for a target without
// inverse; Refusal::LiveAlreadyCompensated when an earlier compensation of the target still
// holds its inverse; Json for an inverse that does not read; Refusal::LiveHistoryConflict when
// an operation of another client, holding an inverse, lies between the two in Live operation
// order and touches a record of the compensation.
[[nodiscard]] Result<std::optional<Command>> compensation(
    sqlite::Connection& connection, std::string_view project_id, std::string_view client_id,
    std::uint64_t lamport, std::uint64_t target, sync::OperationKind kind);

// As compensation for this installation's next operation: the client id and clock of the
// project's enrollment row, attached or not (the Sql "no rows" error without one).
// Refusal::LiveClockExhausted when the clock has no next time.
[[nodiscard]] Result<std::optional<Command>> local_compensation(sqlite::Connection& connection,
                                                                std::string_view project_id,
                                                                std::uint64_t target,
                                                                sync::OperationKind kind);

// What an undo or redo of the history entry `history_seq` runs on a project enrolled in Live.
struct Replay {
  std::uint64_t target = 0;  // the compensated operation's lamport
  Command command = {};      // its compensation, or an empty batch when it has none
};

// The replay of `history_seq` as a compensation (`kind` Undo or Redo) when the project is
// actively enrolled and this client's newest operation of that entry fits the kind; none
// otherwise, and the entry's stored command runs as without Live. Failures of
// local_compensation pass through.
[[nodiscard]] Result<std::optional<Replay>> replay(sqlite::Connection& connection,
                                                   std::string_view project_id,
                                                   std::int64_t history_seq,
                                                   sync::OperationKind kind);

}  // namespace kelvo::store::live::history
