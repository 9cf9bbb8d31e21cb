#include "store/live/log.hpp"

#include "core/json/json.hpp"
#include "store/live/stable.hpp"
#include "store/rows/codec.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <variant>

namespace kelvo::store::live::log {

namespace {

// The JSON of `written` in stored form: the caller's text when the command is in that form
// already, otherwise written here into `owned`.
std::string_view stored_text(const Written& written, std::string& owned) {
  if (!stable::is_stored_form(written.command)) {
    owned = json::to_text(stable::stored_form(written.command));
  } else if (written.json) {
    return *written.json;
  } else {
    owned = json::to_text(written.command);
  }
  return owned;
}

bool logged(const Command& command) {
  if (std::holds_alternative<command::SetLiveEnrollment>(command)) return false;
  const auto* batch = std::get_if<command::Batch>(&command);
  return batch == nullptr || !batch->commands.empty();
}

Result<Stored> stored_row(const sqlite::Statement& row) {
  Stored out;
  std::int64_t lamport = 0;
  std::string kind;
  std::string command_json;
  std::optional<std::int64_t> target;
  Status status;
  rows::detail::take(status, row.text(0), out.operation.client_id);
  rows::detail::take(status, row.integer(1), lamport);
  rows::detail::take(status, row.text(2), kind);
  rows::detail::take(status, row.text(3), command_json);
  rows::detail::take(status, row.optional_text(4), out.inverse_json);
  rows::detail::take(status, row.optional_integer(5), out.local_history_seq);
  rows::detail::take(status, row.optional_integer(6), target);
  if (!status) return std::unexpected(status.error());
  auto parsed_kind = kind_of(kind);
  if (!parsed_kind) return std::unexpected(parsed_kind.error());
  auto command = json::from_text<Command>(command_json);
  if (!command) return std::unexpected(command.error());
  // The table's checks keep both times positive.
  out.operation.lamport = static_cast<std::uint64_t>(lamport);
  out.operation.kind = *parsed_kind;
  if (target) out.operation.history_target = static_cast<std::uint64_t>(*target);
  out.operation.command = std::move(*command);
  return out;
}

// The rows of `statement` in its order, with room for `expected` of them made first: a Stored
// is large, and a list of thousands would otherwise move them again at every growth.
Result<std::vector<Stored>> stored_rows(Result<sqlite::Statement> statement, std::size_t expected) {
  if (!statement) return std::unexpected(statement.error());
  std::vector<Stored> out;
  out.reserve(expected);
  while (true) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return out;
    auto stored = stored_row(*statement);
    if (!stored) return std::unexpected(stored.error());
    out.push_back(std::move(*stored));
  }
}

}  // namespace

Result<std::optional<Clock>> clock(sqlite::Connection& connection, std::string_view project_id,
                                   bool attached_or_not) {
  return rows::first(
      connection,
      attached_or_not ? "SELECT client_id, lamport FROM sync_state WHERE project_id=?1"
                      : "SELECT client_id, lamport FROM sync_state WHERE project_id=?1 AND "
                        "attached=1 AND archived=0",
      [](const sqlite::Statement& row) -> Result<Clock> {
        Clock out;
        Status status;
        rows::detail::take(status, row.text(0), out.client_id);
        rows::detail::take(status, row.integer(1), out.lamport);
        if (!status) return std::unexpected(status.error());
        return out;
      },
      project_id);
}

Result<sync::OperationKind> kind_of(std::string_view text) {
  constexpr std::array kinds = {sync::OperationKind::Apply, sync::OperationKind::Undo,
                                sync::OperationKind::Redo};
  for (const sync::OperationKind kind : kinds) {
    if (sync::kind_text(kind) == text) return kind;
  }
  return refuse(Refusal::UnknownLiveOperationKind);
}

Status record(sqlite::Connection& connection, std::string_view project_id, sync::OperationKind kind,
              const Written& command, const Written& inverse, std::int64_t local_history_seq,
              std::optional<std::uint64_t> history_target) {
  if (!logged(command.command)) return {};
  auto active = clock(connection, project_id);
  if (!active) return std::unexpected(active.error());
  if (!*active) return {};
  if (static_cast<std::uint64_t>((*active)->lamport) >= max_lamport) {
    return refuse(Refusal::LiveClockExhausted);
  }
  const std::int64_t lamport = (*active)->lamport + 1;
  std::optional<std::int64_t> target;
  if (history_target) target = static_cast<std::int64_t>(*history_target);
  std::string command_owned;
  std::string inverse_owned;
  if (auto inserted = rows::execute(
          connection,
          "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json,"
          "local_history_seq,history_target) VALUES(?1,?2,?3,?4,?5,?6,?7,?8)",
          project_id, (*active)->client_id, lamport, sync::kind_text(kind),
          stored_text(command, command_owned), stored_text(inverse, inverse_owned),
          local_history_seq, target);
      !inserted) {
    return inserted;
  }
  return rows::execute(connection, "UPDATE sync_state SET lamport=?2 WHERE project_id=?1",
                       project_id, lamport);
}

Result<std::vector<Stored>> operations(sqlite::Connection& connection, std::string_view project_id,
                                       bool only_unacknowledged,
                                       const std::optional<Cursor>& cursor) {
  // No stored time passes max_lamport, the largest SQLite integer.
  if (cursor && cursor->lamport > max_lamport) return std::vector<Stored>{};
  const auto from = static_cast<std::int64_t>(cursor ? cursor->lamport : 0);
  const std::string_view from_client = cursor ? std::string_view(cursor->client_id) : "";
  // Two texts, since only a literal acknowledged=0 lets SQLite read the partial index
  // op_log_unacknowledged instead of walking every acknowledged row of op_log_order.
  if (only_unacknowledged) {
    return stored_rows(
        rows::detail::prepared(
            connection,
            "SELECT client_id,lamport,kind,command_json,inverse_json,local_history_seq,"
            "history_target FROM op_log WHERE project_id=?1 AND acknowledged=0 AND "
            "(lamport,client_id)>=(?2,?3) ORDER BY lamport,client_id LIMIT ?4",
            project_id, from, from_client, unacknowledged_page),
        static_cast<std::size_t>(unacknowledged_page));
  }
  return stored_rows(
      rows::detail::prepared(
          connection,
          "SELECT client_id,lamport,kind,command_json,inverse_json,local_history_seq,"
          "history_target FROM op_log WHERE project_id=?1 AND (lamport,client_id)>=(?2,?3) "
          "ORDER BY lamport,client_id",
          project_id, from, from_client),
      0);
}

}  // namespace kelvo::store::live::log
