#include "store/live/history.hpp"

#include "core/json/json.hpp"
#include "store/live/log.hpp"
#include "store/rows/codec.hpp"

#include <sqlite3.h>

#include <algorithm>

namespace kelvo::store::live::history {

namespace {

struct Target {
  std::string kind = {};
  std::optional<std::string> inverse_json = {};
};

Result<std::optional<Target>> target_row(sqlite::Connection& connection,
                                         std::string_view project_id, std::string_view client_id,
                                         std::int64_t target) {
  return rows::first(
      connection,
      "SELECT kind, inverse_json FROM op_log WHERE project_id=?1 AND client_id=?2 AND "
      "lamport=?3",
      [](const sqlite::Statement& row) -> Result<Target> {
        Target out;
        Status status;
        rows::detail::take(status, row.text(0), out.kind);
        rows::detail::take(status, row.optional_text(1), out.inverse_json);
        if (!status) return std::unexpected(status.error());
        return out;
      },
      project_id, client_id, target);
}

bool share_a_record(const RecordScope& a, const RecordScope& b) {
  return std::ranges::any_of(a, [&b](const auto& pair) { return b.contains(pair); });
}

// Operations of other clients strictly between (target, client) and (lamport, client) that
// hold an inverse: the lamport bounds keep the read to that range of op_log_order.
Status no_newer_edit_of(sqlite::Connection& connection, std::string_view project_id,
                        std::string_view client_id, std::int64_t target, std::int64_t lamport,
                        const RecordScope& touched) {
  auto statement = connection.prepare(
      "SELECT inverse_json FROM op_log WHERE project_id=?1 AND lamport>=?2 AND lamport<=?3 AND "
      "(lamport,client_id)>(?2,?4) AND (lamport,client_id)<(?3,?4) AND client_id<>?4 AND "
      "inverse_json IS NOT NULL");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_all(project_id, target, lamport, client_id); !bound) {
    return std::unexpected(bound.error());
  }
  while (true) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return {};
    auto text = statement->text(0);
    if (!text) return std::unexpected(text.error());
    auto other = json::from_text<Command>(*text);
    if (!other) return std::unexpected(other.error());
    RecordScope theirs;
    scope(*other, theirs);
    if (share_a_record(touched, theirs)) return refuse(Refusal::LiveHistoryConflict);
  }
}

}  // namespace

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
  const auto own_time = static_cast<std::int64_t>(std::min(lamport, log::max_lamport));
  auto row = target_row(connection, project_id, client_id, target_time);
  if (!row) return std::unexpected(row.error());
  if (!*row) return refuse(Refusal::LiveHistoryTargetMissing);
  auto target_kind = log::kind_of((*row)->kind);
  if (!target_kind) return std::unexpected(target_kind.error());
  if (!fits(kind, *target_kind)) return refuse(Refusal::LiveWrongHistoryAction);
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
  if (!*row) return std::unexpected(Error{sqlite::Error{SQLITE_DONE, "Query returned no rows"}});
  return next_compensation(connection, project_id, **row, target, kind);
}

Result<std::optional<Replay>> replay(sqlite::Connection& connection, std::string_view project_id,
                                     std::int64_t history_seq, sync::OperationKind kind) {
  auto active = log::clock(connection, project_id);
  if (!active) return std::unexpected(active.error());
  if (!*active) return std::optional<Replay>{};
  auto newest = rows::first(
      connection,
      "SELECT lamport, kind FROM op_log WHERE project_id=?1 AND client_id=?2 AND "
      "local_history_seq=?3 ORDER BY lamport DESC LIMIT 1",
      [](const sqlite::Statement& row) -> Result<std::pair<std::int64_t, std::string>> {
        std::pair<std::int64_t, std::string> out;
        Status status;
        rows::detail::take(status, row.integer(0), out.first);
        rows::detail::take(status, row.text(1), out.second);
        if (!status) return std::unexpected(status.error());
        return out;
      },
      project_id, (*active)->client_id, history_seq);
  if (!newest) return std::unexpected(newest.error());
  if (!*newest) return std::optional<Replay>{};
  auto newest_kind = log::kind_of((*newest)->second);
  if (!newest_kind) return std::unexpected(newest_kind.error());
  if (!fits(kind, *newest_kind)) return std::optional<Replay>{};
  const auto target = static_cast<std::uint64_t>((*newest)->first);
  // The active row is the one local_compensation would read again.
  auto compensated = next_compensation(connection, project_id, **active, target, kind);
  if (!compensated) return std::unexpected(compensated.error());
  Command command = *compensated ? std::move(**compensated) : Command{command::Batch{}};
  return std::optional<Replay>{Replay{.target = target, .command = std::move(command)}};
}

}  // namespace kelvo::store::live::history
