// The status of a project's attached Live enrollment: its ids, whether the
// local copy is archived, and how many operations of the log, of every
// client, still wait for the service or lost their inverse in a rebase.
// Called by the bundle (live_status) on the thread that holds its
// connection, in or out of a transaction: one statement, so one committed
// state.
#pragma once

#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::live {

struct LiveStatus {
  std::string live_id = {};
  std::string endpoint = {};
  std::string client_id = {};
  bool archived = false;
  std::uint32_t pending = 0;     // op_log rows not acknowledged
  std::uint32_t conflicted = 0;  // op_log rows without an inverse
  friend bool operator==(const LiveStatus&, const LiveStatus&) = default;
};

// An operation, of any client, that a rebase left without inverse.
struct LiveConflict {
  std::string client_id = {};
  std::uint64_t lamport = 0;
  friend bool operator==(const LiveConflict&, const LiveConflict&) = default;
};

// None when the project has no attached enrollment.
[[nodiscard]] Result<std::optional<LiveStatus>> read_status(sqlite::Connection& connection,
                                                            std::string_view project_id);

}  // namespace kelvo::store::live
