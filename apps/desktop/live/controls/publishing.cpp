/*
 * Both commands take the same path: open a client from the access record, check the shoot-day id,
 * then make one call whose answer is returned unchanged. The first failure ends the command, so
 * nothing is requested for a bad access or id. Undo differs by its endpoint and by sending the
 * expected version as a JSON body.
 */
#include "desktop/live/controls/publishing.hpp"

#include "desktop/live/controls/client.hpp"

#include <string_view>
#include <utility>

namespace kelvo::desktop::live::controls {
namespace {

struct UndoPublicationRequest {
  std::uint32_t expected_version = 0;
};

}  // namespace
}  // namespace kelvo::desktop::live::controls

// The specialisation has to stand in a namespace that encloses kelvo::json, so the controls
// namespace is closed above and reopened below. It must also come before the call that encodes the
// request.
template <>
struct kelvo::json::Describe<kelvo::desktop::live::controls::UndoPublicationRequest> {
  static constexpr std::string_view name = "UndoPublicationRequest";
  static constexpr std::string_view module = "kelvo_desktop::live::controls";
  static constexpr auto fields = std::tuple{field(
      "expected_version", &desktop::live::controls::UndoPublicationRequest::expected_version)};
};

namespace kelvo::desktop::live::controls {

Answer<LivePublication> publish_live_call_sheet(App& app, LiveControlAccess access,
                                                std::string shoot_day_id) {
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(client.error());
  // The checked value is dropped and the original string used below, as checked_id hands an
  // accepted id back unchanged.
  if (auto id = checked_id(shoot_day_id); !id) return std::unexpected(id.error());
  return client->call<LivePublication>(endpoints::publish_call_sheet, {shoot_day_id});
}

Answer<LivePublication> undo_live_call_sheet_publication(App& app, LiveControlAccess access,
                                                         std::string shoot_day_id,
                                                         std::uint32_t expected_version) {
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(client.error());
  if (auto id = checked_id(shoot_day_id); !id) return std::unexpected(id.error());
  // The version is passed on without a local check, so even 0 reaches the service.
  return client->call<LivePublication>(
      endpoints::undo_publication, {shoot_day_id},
      UndoPublicationRequest{.expected_version = expected_version});
}

}  // namespace kelvo::desktop::live::controls
