/*
 * Each read opens a client from the access record, returns at once if that fails, and otherwise
 * makes a single call typed by the record it expects. The overview and the allowance need no path
 * arguments, while the roster adds a checked shoot-day id.
 */
#include "desktop/live/controls/queries.hpp"

#include "desktop/live/controls/client.hpp"

namespace kelvo::desktop::live::controls {

Answer<LiveProjectOverview> get_live_project_overview(App& app, LiveControlAccess access) {
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(std::move(client.error()));
  return client->call<LiveProjectOverview>(endpoints::project_status, {});
}

Answer<LiveSmsAllowance> get_live_sms_allowance(App& app, LiveControlAccess access) {
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(std::move(client.error()));
  return client->call<LiveSmsAllowance>(endpoints::project_sms_allowance, {});
}

Answer<LiveConfirmationRoster> get_live_confirmation_roster(App& app, LiveControlAccess access,
                                                            std::string shoot_day_id) {
  // The access record is moved into the client, so it must not be read afterwards.
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(std::move(client.error()));
  const auto day = checked_id(shoot_day_id);
  if (!day) return std::unexpected(day.error());
  // The checked id becomes the last path segment: "day-7" ends the target in confirmations/day-7.
  return client->call<LiveConfirmationRoster>(endpoints::confirmations, {*day});
}

}  // namespace kelvo::desktop::live::controls
