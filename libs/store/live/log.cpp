/*
 * Appends local changes to op_log and reads the log back in Live order. An append reads the
 * enrollment's clock, inserts the row at the next time and then stores that time as the new clock;
 * the two writes belong together, so they rely on the caller's transaction. A read turns the
 * cursor into a row-value bound in SQL and converts rows one at a time, giving up at the first
 * that fails. The statement descriptions are function-local statics, built at first use and shared
 * by later calls.
 */
#include "store/live/log.hpp"

#include "core/json/json.hpp"
#include "store/live/stable.hpp"
#include "store/live/tables.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/described.hpp"

#include <array>
#include <cstddef>
#include <utility>
#include <variant>

namespace kelvo::store::live::log {

namespace {

// The JSON of `written` in stored form: the caller's text when the command is in that form
// already.
std::string stored_text(const Written& written) {
  // The caller's JSON describes the command as it was given, so it can be reused only when that is
  // already the stored form. Otherwise the text is written anew from the converted command and the
  // given JSON is ignored.
  if (!stable::is_stored_form(written.command)) {
    return json::to_text(stable::stored_form(written.command));
  }
  return written.json ? std::string(*written.json) : json::to_text(written.command);
}

// What a Stored holds: every column but the acknowledgement.
constexpr rows::described::Field<tables::LogRow> stored_fields[] = {
    "client_id",    "lamport",           "kind",          "command_json",
    "inverse_json", "local_history_seq", "history_target"};

// Decides by the command alone, before any table is read. Commands other than enrollment changes
// and batches always pass; a batch passes when it has at least one member.
bool logged(const Command& command) {
  if (std::holds_alternative<command::SetLiveEnrollment>(command)) return false;
  const auto* batch = std::get_if<command::Batch>(&command);
  return batch == nullptr || !batch->commands.empty();
}

// The stored row from the columns `select` reads: the kind checked, the command parsed.
Result<Stored> stored_row(const rows::described::Select<tables::LogRow>& select,
                          const sqlite::Statement& statement) {
  // The kind is checked before the command is parsed, so a row bad in both reports the kind. The
  // inverse is handed on as text, and a malformed one does not fail the read.
  auto row = select.decode(statement);
  if (!row) return std::unexpected(row.error());
  auto kind = kind_of(row->kind);
  if (!kind) return std::unexpected(kind.error());
  auto command = json::from_text<Command>(row->command_json);
  if (!command) return std::unexpected(command.error());
  return Stored{.operation = {.client_id = std::move(row->client_id),
                              .lamport = row->lamport,
                              .kind = *kind,
                              .history_target = row->history_target,
                              .command = std::move(*command)},
                .inverse_json = std::move(row->inverse_json),
                .local_history_seq = row->local_history_seq};
}

// The rows of `statement` in its order, with room for `expected` of them made first: a Stored
// is large, and a list of thousands would otherwise move them again at every growth.
template <class... Params>
Result<std::vector<Stored>> stored_rows(sqlite::Connection& connection,
                                        const rows::described::Select<tables::LogRow>& select,
                                        std::size_t expected, const Params&... params) {
  auto statement = rows::detail::prepared(connection, select.sql(), params...);
  if (!statement) return std::unexpected(statement.error());
  std::vector<Stored> out;
  out.reserve(expected);
  while (true) {
    // False from step means no more rows. An error, here or in the conversion below, discards the
    // rows collected so far, so a caller gets a whole list or none.
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return out;
    auto stored = stored_row(select, *statement);
    if (!stored) return std::unexpected(stored.error());
    out.push_back(std::move(*stored));
  }
}

}  // namespace

Result<std::optional<Clock>> clock(sqlite::Connection& connection, std::string_view project_id,
                                   bool attached_or_not) {
  static const rows::described::Select<tables::EnrollmentRow> any({"client_id", "lamport"},
                                                                  "WHERE project_id=?1");
  static const rows::described::Select<tables::EnrollmentRow> active(
      {"client_id", "lamport"}, "WHERE project_id=?1 AND attached=1 AND archived=0");
  auto row = (attached_or_not ? any : active).first(connection, project_id);
  if (!row) return std::unexpected(row.error());
  // A missing row is a successful answer with an empty optional, which lets record tell "not
  // enrolled" from a database failure.
  if (!*row) return std::optional<Clock>{};
  return std::optional<Clock>{
      Clock{.client_id = std::move((*row)->client_id), .lamport = (*row)->lamport}};
}

Result<sync::OperationKind> kind_of(std::string_view text) {
  constexpr std::array kinds = {sync::OperationKind::Apply, sync::OperationKind::Undo,
                                sync::OperationKind::Redo};
  // The comparison is exact, so "Apply" with a capital letter is refused.
  for (const sync::OperationKind kind : kinds) {
    if (sync::kind_text(kind) == text) return kind;
  }
  return refuse(Refusal::UnknownLiveOperationKind);
}

Status record(sqlite::Connection& connection, std::string_view project_id, sync::OperationKind kind,
              const Written& command, const Written& inverse, std::int64_t local_history_seq,
              std::optional<std::uint64_t> history_target) {
  // Leaving here, or below without an active enrollment, reports success and uses up no time, so
  // the executor can call this after any change.
  if (!logged(command.command)) return {};
  auto active = clock(connection, project_id);
  if (!active) return std::unexpected(active.error());
  if (!*active) return {};
  // The bound is tested before adding one, because the sum would overflow a signed 64-bit integer.
  // A clock at max_lamport - 1 can still log one operation, at max_lamport; the next call is
  // refused.
  if (static_cast<std::uint64_t>((*active)->lamport) >= max_lamport) {
    return refuse(Refusal::LiveClockExhausted);
  }
  const std::int64_t lamport = (*active)->lamport + 1;
  static const rows::described::Insert<tables::LogRow> insert;
  if (auto inserted = insert.run(connection, project_id,
                                 tables::LogRow{.client_id = std::move((*active)->client_id),
                                                .lamport = static_cast<std::uint64_t>(lamport),
                                                .kind = std::string(sync::kind_text(kind)),
                                                .command_json = stored_text(command),
                                                .inverse_json = stored_text(inverse),
                                                .acknowledged = false,
                                                .local_history_seq = local_history_seq,
                                                .history_target = history_target});
      !inserted) {
    return inserted;
  }
  static const rows::described::Update<tables::EnrollmentRow> move_clock({"lamport"},
                                                                         "project_id=?1", 1);
  // Only the lamport column is written, so the other members of this row value, left at their
  // defaults, do not reach the enrollment. Without this step the next operation would take the
  // same time again.
  return move_clock.run(connection, tables::EnrollmentRow{.lamport = lamport}, project_id);
}

Result<std::vector<Stored>> operations(sqlite::Connection& connection, std::string_view project_id,
                                       bool only_unacknowledged,
                                       const std::optional<Cursor>& cursor) {
  // No stored time passes max_lamport, the largest SQLite integer.
  if (cursor && cursor->lamport > max_lamport) return std::vector<Stored>{};
  // The cast cannot overflow after the check above. Without a cursor the bound is (0, ""), and as
  // the empty text sorts before any other, no row is cut off. With (7, "b") the rows (7, "c") and
  // (8, "a") pass and (7, "a") does not.
  const auto from = static_cast<std::int64_t>(cursor ? cursor->lamport : 0);
  const std::string_view from_client = cursor ? std::string_view(cursor->client_id) : "";
  // Two texts, since only a literal acknowledged=0 lets SQLite read the partial index
  // op_log_unacknowledged instead of walking every acknowledged row of op_log_order.
  if (only_unacknowledged) {
    static const rows::described::Select<tables::LogRow> page(
        stored_fields,
        "WHERE project_id=?1 AND acknowledged=0 AND (lamport,client_id)>=(?2,?3) "
        "ORDER BY lamport,client_id LIMIT ?4");
    // Room is made for a full page even when few rows wait, while the unbounded read below passes
    // 0 because its length is not known beforehand.
    return stored_rows(connection, page, static_cast<std::size_t>(unacknowledged_page), project_id,
                       from, from_client, unacknowledged_page);
  }
  static const rows::described::Select<tables::LogRow> every(
      stored_fields,
      "WHERE project_id=?1 AND (lamport,client_id)>=(?2,?3) ORDER BY lamport,client_id");
  return stored_rows(connection, every, 0, project_id, from, from_client);
}

}  // namespace kelvo::store::live::log
