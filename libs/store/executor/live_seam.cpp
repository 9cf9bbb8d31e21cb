/*
 * Lets a command through or refuses it, from its type and at most one lookup in sync_state.
 */
#include "store/executor/live_seam.hpp"

#include "store/rows/codec.hpp"

#include <variant>

namespace kelvo::store::executor::live_seam {

Result<bool> shared(sqlite::Connection& connection, std::string_view project_id) {
  return rows::exists(
      connection,
      "SELECT EXISTS(SELECT 1 FROM sync_state WHERE project_id=?1 AND attached=1 AND archived=0)",
      project_id);
}

bool logged(const Command& command) {
  if (std::holds_alternative<command::SetLiveEnrollment>(command)) return false;
  const auto* batch = std::get_if<command::Batch>(&command);
  // A command that is no batch leaves the pointer null and counts as logged; a batch counts once
  // it holds one command.
  return batch == nullptr || !batch->commands.empty();
}

Status record(sqlite::Connection& connection, std::string_view project_id, const Command& command) {
  // Tested first, so enrollment commands and empty batches pass without a query.
  if (!logged(command)) return {};
  auto is_shared = shared(connection, project_id);
  if (!is_shared) return std::unexpected(is_shared.error());
  if (*is_shared) {
    return refuse(Refusal::SharedThroughLive);
  }
  return {};
}

}  // namespace kelvo::store::executor::live_seam
