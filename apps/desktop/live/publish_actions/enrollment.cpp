/*
 * Reads the enrollment with the session guard declared before the bundle, so the bundle is
 * released first and the status outlives both.
 */
#include "desktop/live/publish_actions/enrollment.hpp"

#include "desktop/app/app.hpp"
#include "desktop/live/exchange.hpp"

namespace kelvo::desktop::live::publish_actions {

std::expected<DesktopLiveStatus, std::string> attached(App& app) {
  const SessionGuard session = app.lock_session();
  auto bundle = session->bundle();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  return status(**bundle);
}

}  // namespace kelvo::desktop::live::publish_actions
