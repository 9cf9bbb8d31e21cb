/*
 * Issues a portal link by opening a controls client, checking both ids and then making one call;
 * the first step that fails ends the command with its own error.
 */
#include "desktop/live/distribution/client_link.hpp"

#include "desktop/live/controls/client.hpp"

#include <utility>

namespace kelvo::desktop::live::distribution {

Answer<DesktopClientPortalLink> create_prodco_client_link(App& app,
                                                          controls::LiveControlAccess access,
                                                          std::string recipient_id,
                                                          std::string shoot_day_id) {
  auto client = controls::Client::open(app, std::move(access));
  if (!client) return std::unexpected(std::move(client.error()));
  const auto recipient = controls::checked_id(recipient_id);
  if (!recipient) return std::unexpected(recipient.error());
  const auto day = controls::checked_id(shoot_day_id);
  if (!day) return std::unexpected(day.error());
  // The recipient comes before the day, and both are strings, so the compiler would not notice a
  // swap.
  return client->call<DesktopClientPortalLink>(endpoints::portal_link, {*recipient, *day});
}

}  // namespace kelvo::desktop::live::distribution
