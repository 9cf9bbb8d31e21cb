/*
 * Works out the command that undoes or redoes one of a client's operations, from the inverse
 * stored with it in the operation log. compensation makes the checks and decodes the inverse.
 * local_compensation starts from a given target time, and replay from a history entry, whose
 * newest operation becomes the target; both pass through next_compensation, which supplies the
 * time the new operation would take. The code here only reads the log, so recording the result is
 * left to the caller.
 */
#include "store/live/history.hpp"

#include "core/json/json.hpp"
#include "store/live/log.hpp"
#include "store/live/tables.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/described.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace kelvo::store::live::history {

namespace {

// The kind and inverse of the operation of `client_id` at `target`.
Result<std::optional<tables::LogRow>> target_row(sqlite::Connection& connection,
                                                 std::string_view project_id,
                                                 std::string_view client_id, std::int64_t target) {
  static const rows::described::Select<tables::LogRow> select(
      {"kind", "inverse_json"}, "WHERE project_id=?1 AND client_id=?2 AND lamport=?3");
  return select.first(connection, project_id, client_id, target);
}

// One shared pair is enough. An empty scope shares nothing and so never conflicts.
bool share_a_record(const RecordScope& a, const RecordScope& b) {
  return std::ranges::any_of(a, [&b](const auto& pair) { return b.contains(pair); });
}

// Operations of other clients strictly between (target, client) and (lamport, client) that
// hold an inverse: the lamport bounds keep the read to that range of op_log_order.
Status no_newer_edit_of(sqlite::Connection& connection, std::string_view project_id,
                        std::string_view client_id, std::int64_t target, std::int64_t lamport,
                        const RecordScope& touched) {
  // Operations are ordered by time, then by client id, so ties at either end need the pair
  // comparison. For client "m" with target 5 and own time 9, another client's operation at (5,"p")
  // or (9,"a") lies between and is read, while (5,"a") and (9,"p") fall outside.
  static const rows::described::Select<tables::LogRow> select(
      {"inverse_json"},
      "WHERE project_id=?1 AND lamport>=?2 AND lamport<=?3 AND (lamport,client_id)>(?2,?4) AND "
      "(lamport,client_id)<(?3,?4) AND client_id<>?4 AND inverse_json IS NOT NULL");
  // Bound in the order ?1 to ?4, which puts client_id last, unlike the function's parameters.
  auto statement =
      rows::detail::prepared(connection, select.sql(), project_id, target, lamport, client_id);
  if (!statement) return std::unexpected(statement.error());
  while (true) {
    auto step = statement->step();
    if (!step) return std::unexpected(step.error());
    if (!*step) return {};
    auto row = select.decode(*statement);
    if (!row) return std::unexpected(row.error());
    if (!row->inverse_json) continue;  // the query selects none of these
    auto other = json::from_text<Command>(*row->inverse_json);
    if (!other) return std::unexpected(other.error());
    // The records the other operation touched are taken from its stored inverse.
    RecordScope theirs;
    scope(*other, theirs);
    if (share_a_record(touched, theirs)) return refuse(Refusal::LiveHistoryConflict);
  }
}

}  // namespace

// Compensations form a chain: an apply at 5 is undone at 6 with target 5, redone at 7 with target
// 6, and undone again at 8 with target 7. An apply compensates nothing.
bool fits(sync::OperationKind kind, sync::OperationKind target) {
  switch (kind) {
    case sync::OperationKind::Undo:
      return target == sync::OperationKind::Apply || target == sync::OperationKind::Redo;
    case sync::OperationKind::Redo:
      return target == sync::OperationKind::Undo;
    case sync::OperationKind::Apply:
      return false;
  }
  return false;
}

Result<std::optional<Command>> compensation(sqlite::Connection& connection,
                                            std::string_view project_id, std::string_view client_id,
                                            std::uint64_t lamport, std::uint64_t target,
                                            sync::OperationKind kind) {
  // Times past the clock's bound are never stored, so nothing can be found at them.
  if (target > log::max_lamport) return refuse(Refusal::LiveHistoryTargetMissing);
  const auto target_time = static_cast<std::int64_t>(target);
  // An own time past the clock's bound is lowered to it, not refused as a target is.
  const auto own_time = static_cast<std::int64_t>(std::min(lamport, log::max_lamport));
  auto row = target_row(connection, project_id, client_id, target_time);
  if (!row) return std::unexpected(row.error());
  if (!*row) return refuse(Refusal::LiveHistoryTargetMissing);
  auto target_kind = log::kind_of((*row)->kind);
  if (!target_kind) return std::unexpected(target_kind.error());
  if (!fits(kind, *target_kind)) return refuse(Refusal::LiveWrongHistoryAction);
  // An operation without an inverse gives an empty result, not a refusal, and skips the checks
  // below.
  if (!(*row)->inverse_json) return std::optional<Command>{};
  // A compensation always comes after its target (the table checks history_target < lamport).
  if (auto earlier = rows::refuse_if_exists(
          connection, Refusal::LiveAlreadyCompensated,
          "SELECT EXISTS(SELECT 1 FROM op_log WHERE project_id=?1 AND client_id=?2 AND "
          "lamport>?3 AND lamport<?4 AND history_target=?3 AND inverse_json IS NOT NULL)",
          project_id, client_id, target_time, own_time);
      !earlier) {
    return std::unexpected(earlier.error());
  }
  auto command = json::from_text<Command>(*(*row)->inverse_json);
  if (!command) return std::unexpected(command.error());
  RecordScope touched;
  scope(*command, touched);
  // The client's own later edits to the same records do not count as a conflict; only those of
  // other clients do.
  if (auto clear =
          no_newer_edit_of(connection, project_id, client_id, target_time, own_time, touched);
      !clear) {
    return std::unexpected(clear.error());
  }
  return std::optional<Command>{std::move(*command)};
}

namespace {

// The compensation for the next operation on `clock`.
Result<std::optional<Command>> next_compensation(sqlite::Connection& connection,
                                                 std::string_view project_id,
                                                 const log::Clock& clock, std::uint64_t target,
                                                 sync::OperationKind kind) {
  // The new operation takes the clock's time plus one, so a clock at max_lamport has no time left,
  // while one below it can still use max_lamport itself. A negative stored clock turns into a huge
  // unsigned number and is refused here too.
  if (static_cast<std::uint64_t>(clock.lamport) >= log::max_lamport) {
    return refuse(Refusal::LiveClockExhausted);
  }
  return compensation(connection, project_id, clock.client_id,
                      static_cast<std::uint64_t>(clock.lamport) + 1, target, kind);
}

}  // namespace

Result<std::optional<Command>> local_compensation(sqlite::Connection& connection,
                                                  std::string_view project_id, std::uint64_t target,
                                                  sync::OperationKind kind) {
  auto row = log::clock(connection, project_id, true);
  if (!row) return std::unexpected(row.error());
  // A missing clock row is an error here, whereas replay answers it with an empty result.
  if (!*row) return std::unexpected(Error{sqlite::Error{SQLITE_DONE, "Query returned no rows"}});
  return next_compensation(connection, project_id, **row, target, kind);
}

Result<std::optional<Replay>> replay(sqlite::Connection& connection, std::string_view project_id,
                                     std::int64_t history_seq, sync::OperationKind kind) {
  auto active = log::clock(connection, project_id);
  if (!active) return std::unexpected(active.error());
  if (!*active) return std::optional<Replay>{};
  // One history entry can own several operations, and the newest tells its present state. With an
  // apply at 5 and its undo at 6, a redo gets target 6, while an undo finds the kind does not fit
  // and gives an empty result.
  static const rows::described::Select<tables::LogRow> newest_of_entry(
      {"lamport", "kind"},
      "WHERE project_id=?1 AND client_id=?2 AND local_history_seq=?3 ORDER BY lamport DESC "
      "LIMIT 1");
  auto newest = newest_of_entry.first(connection, project_id, (*active)->client_id, history_seq);
  if (!newest) return std::unexpected(newest.error());
  if (!*newest) return std::optional<Replay>{};
  auto newest_kind = log::kind_of((*newest)->kind);
  if (!newest_kind) return std::unexpected(newest_kind.error());
  if (!fits(kind, *newest_kind)) return std::optional<Replay>{};
  const std::uint64_t target = (*newest)->lamport;
  // The active row is the one local_compensation would read again.
  auto compensated = next_compensation(connection, project_id, **active, target, kind);
  // Refusals such as a conflict with another client come back as errors, not as an empty result.
  if (!compensated) return std::unexpected(compensated.error());
  // A target without an inverse still gives a replay, with an empty batch as its command, so the
  // caller receives the target time.
  Command command = *compensated ? std::move(**compensated) : Command{command::Batch{}};
  return std::optional<Replay>{Replay{.target = target, .command = std::move(command)}};
}

}  // namespace kelvo::store::live::history
