/*
 * Runs the closing steps under one session lock, held until the return.
 */
#include "desktop/window/exit_sequence.hpp"

namespace kelvo::desktop::window {

std::expected<void, std::string> close_project(App& app) {
  auto session = app.lock_session();
  session->background().clear();
  // Kept for the end, so that a server failure does not skip the save.
  auto stopped = session->stop_mcp();
  if (!session->read_only() && !session->path().empty()) {
    auto bundle = session->bundle();
    if (!bundle) return std::unexpected(bundle.error());
    if (auto saved = (*bundle)->save(); !saved)
      return std::unexpected(std::string(store::to_string(saved.error())));
  }
  return stopped;
}

}  // namespace kelvo::desktop::window
