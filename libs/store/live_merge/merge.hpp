// Merging the operations of one Live sync response into the project's
// operation log, and the rebase that keeps the project equal to every logged
// operation applied in Live operation order. Both run on the caller's
// connection inside the caller's IMMEDIATE transaction and never commit:
// a failure leaves the rollback to the caller, so nothing of a failed merge
// remains. They re-run commands through the mutation dispatch and discard
// its events; the caller announces the change. One thread at a time, like
// the connection.
#pragma once

#include "store/error.hpp"
#include "store/live/log.hpp"
#include "store/sqlite/connection.hpp"
#include "sync/operation.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelvo::store::live::log {

// The most operations one merge takes.
inline constexpr std::size_t max_merged_operations = 4096;
// How far past the newest logged time a received time may lie.
inline constexpr std::uint64_t clock_reach = 1'000'000;
// The longest client id a received operation may carry, in bytes.
inline constexpr std::size_t max_client_id_bytes = 128;

// Folds `operations` (any order) into the log. Each one passes every check before the next in
// Live operation order is looked at: an echo of a logged operation is acknowledged, a new one is
// inserted acknowledged and without inverse. When any was new, the project is rebased from the
// earliest of them and its `updated_at` touched. The Live clock then rises to the greatest time
// received, echoes included; no operations change nothing at all. Refusals:
// Refusal::TooManyLiveOperations past max_merged_operations, before anything is read; then per
// operation the Validation error of a client id that is no identifier;
// Refusal::LiveClientOrClock for a client id past max_client_id_bytes or a time of 0, past
// max_lamport or past clock_reach beyond the newest logged time; Refusal::LiveHistoryProvenance
// for an apply with a history target or an undo or redo without one below its own time; the
// refusals of live::check_remote; Refusal::RemoteLiveEnrollment; for an echo
// Refusal::UnknownLiveOperationKind and Refusal::LiveOperationDiffers (another kind, target or
// command); for a new operation Refusal::LiveOutOfOrder below an acknowledged time of its client.
[[nodiscard]] Status merge(sqlite::Connection& connection, std::string_view project_id,
                           std::span<const sync::Operation> operations);

// Undoes every row from `from` on that holds an inverse, newest first, then applies each row
// from `from` on again in Live operation order in a savepoint of its own, an undo or redo as the
// compensation of its target, storing the fresh inverse in `op_log` and, for a local edit or
// redo, in its `undo_log` row. A row that fails with a conflict (a validation, budget,
// missing-record or refusal failure, or a constraint violation) is rolled back to its savepoint
// and kept without inverse, its history row's inverse becoming an empty batch; any other
// failure, and any failure of the undo phase, stops the rebase and is returned.
[[nodiscard]] Status rebase(sqlite::Connection& connection, std::string_view project_id,
                            const Cursor& from);

}  // namespace kelvo::store::live::log
