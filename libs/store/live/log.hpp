// The Live operation log of a project, table `op_log`: every edit, undo and
// redo the executor commits to an actively enrolled project (attached, not
// archived), stamped with this installation's client id and its next
// Lamport time, beside the operations the merge stores from the service.
// Commands and inverses are kept in stored form (live/stable.hpp). Reads
// come in Live operation order: ascending (lamport, client_id), ids compared
// byte by byte, through the index `op_log_order` (the unacknowledged ones
// through `op_log_unacknowledged`, the same index over only those rows).
//
// Callers: the executor logs (record) inside the IMMEDIATE transaction of
// the edit, undo or redo it logs; the merge reads (operations) inside its
// own; the bundle's sync exchange reads the pending page and the history
// code the clock. Every call runs on the caller's connection, on the thread
// that holds the bundle (callers keep it behind a mutex), inside the
// caller's transaction; a failure leaves the rollback to the caller.
#pragma once

#include "core/commands/command.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"
#include "sync/operation.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::live::log {

// The last Lamport time a client may use.
inline constexpr std::uint64_t max_lamport = 9'223'372'036'854'775'807U;
// The most rows one read of the unacknowledged operations returns.
inline constexpr std::int64_t unacknowledged_page = 4096;

// A row as read back.
struct Stored {
  sync::Operation operation = {};
  std::optional<std::string> inverse_json = {};        // as stored, not parsed; none: conflicted
  std::optional<std::int64_t> local_history_seq = {};  // none: received from the service
  friend bool operator==(const Stored&, const Stored&) = default;
};

// A position in Live operation order; the row at it is included.
struct Cursor {
  std::uint64_t lamport = 0;
  std::string client_id = {};
};

// This installation's client id and Live clock, from the project's enrollment row.
struct Clock {
  std::string client_id = {};
  std::int64_t lamport = 0;  // the last time used or seen; 0 up to max_lamport
};

// The clock of an active enrollment (attached, not archived), or with `attached_or_not` of the
// row whatever its state; none without such a row.
[[nodiscard]] Result<std::optional<Clock>> clock(sqlite::Connection& connection,
                                                 std::string_view project_id,
                                                 bool attached_or_not = false);

// A command with, when the caller has written it already, its compact JSON text.
struct Written {
  const Command& command;
  std::optional<std::string_view> json = {};  // json::to_text(command); none: not written yet
};

// Logs one committed edit, undo or redo as the next operation of this client and moves the
// Live clock to it. Nothing is logged for an enrollment command or an empty batch, nor on a
// project without an active enrollment. Refusal::LiveClockExhausted once the clock has reached
// max_lamport; SQLite errors unchanged.
[[nodiscard]] Status record(sqlite::Connection& connection, std::string_view project_id,
                            sync::OperationKind kind, const Written& command,
                            const Written& inverse, std::int64_t local_history_seq,
                            std::optional<std::uint64_t> history_target);

// The rows from `cursor` on (every row without one), in Live operation order. Only
// unacknowledged ones, and at most unacknowledged_page of them, when `only_unacknowledged`.
// Refusal::UnknownLiveOperationKind for a stored kind outside the three; Json for a command
// that does not read; the first failing row ends the read.
[[nodiscard]] Result<std::vector<Stored>> operations(sqlite::Connection& connection,
                                                     std::string_view project_id,
                                                     bool only_unacknowledged,
                                                     const std::optional<Cursor>& cursor);

// The kind a stored text names: "apply", "undo" or "redo"; Refusal::UnknownLiveOperationKind
// otherwise.
[[nodiscard]] Result<sync::OperationKind> kind_of(std::string_view text);

}  // namespace kelvo::store::live::log
