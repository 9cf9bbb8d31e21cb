// The project's enrollment in the Live service: its one `sync_state` row,
// attached or detached. Only the enrollment command changes it (set: its
// dispatch, and the baseline apply), inside the executor's transaction; the
// Lamport clock and the pending baseline's acknowledgement belong to the
// Live sync code. The bundle reads it (read) for archive. Every call runs on
// the thread that holds the bundle's connection; check_ids is pure.
#pragma once

#include "core/commands/live_enrollment.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace kelvo::store::live::enrollment {

// Longest snapshot JSON a new enrollment stores as its baseline to publish.
inline constexpr std::size_t max_bootstrap_bytes = 50'331'584;

// The checks an attach makes of its ids before anything else: for `live_id`,
// then `client_id`, the Validation error of a non-identifier, then "Live ID
// is too long." (InvalidCommand) past max_live_id_bytes.
[[nodiscard]] Status check_ids(std::string_view live_id, std::string_view client_id);

// The attached enrollment: `archive_local` is the row's archived flag and
// `seed` whether a baseline is still waiting to be published. None when the
// project has no row or it is detached.
[[nodiscard]] Result<std::optional<LiveEnrollment>> read(sqlite::Connection& connection,
                                                         std::string_view project_id);

// Applies the enrollment command and returns the enrollment in force before (as read). None
// detaches, keeping the row's ids, clock and baseline. A value re-attaches the row with the same
// three ids (setting its archived flag), refuses a row with other ids
// (Refusal::OtherLiveEnrollment), or inserts the first row, with the current project as its
// baseline when `seed` asks for one (Refusal::LiveMetadataTooLarge past max_bootstrap_bytes).
[[nodiscard]] Result<std::optional<LiveEnrollment>> set(sqlite::Connection& connection,
                                                        std::string_view project_id,
                                                        const std::optional<LiveEnrollment>& value);

}  // namespace kelvo::store::live::enrollment
