/*
 * Turns five Live control commands into requests, each through a Client opened for that one call.
 * The access is moved into Client::open, the ids that go into the path are checked here, and
 * Client::call sends the request and decodes the reply as the command's result type. Each step
 * hands its error straight back, so a failed check ends the command before anything is sent; only
 * the test of an issued link comes after the reply.
 */
#include "desktop/live/controls/changes.hpp"

#include "desktop/live/controls/client.hpp"
#include "desktop/live/controls/control_seq.hpp"

#include <string_view>
#include <utility>

namespace kelvo::desktop::live::controls {
namespace {

struct LifecycleRequest {
  LiveLifecycleAction action = LiveLifecycleAction::Pause;
};

}  // namespace
}  // namespace kelvo::desktop::live::controls

// The specialization has to be declared before the first call that encodes a LifecycleRequest, and
// outside the inner namespaces, hence the namespaces closed above and reopened below.
template <>
struct kelvo::json::Describe<kelvo::desktop::live::controls::LifecycleRequest> {
  static constexpr std::string_view name = "LifecycleRequest";
  static constexpr std::string_view module = "kelvo_desktop::live::controls";
  static constexpr auto fields =
      std::tuple{field("action", &desktop::live::controls::LifecycleRequest::action)};
};

namespace kelvo::desktop::live::controls {
namespace {

// Admits or removes the member through the collection's pair of endpoints.
Answer<LiveControlReceipt> set_member_access(App& app, LiveControlAccess access,
                                             const Endpoint<2>& admit, const Endpoint<2>& remove,
                                             const std::string& member, bool enabled) {
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(client.error());
  // This check holds the member id to the length and byte set of checked_id. It follows open, so
  // with a wrong project and a bad member id the caller hears about the project.
  if (auto id = checked_id(member); !id) return std::unexpected(id.error());
  // Both endpoints have two slots, the Live id and the member, so one id list fits whichever is
  // chosen.
  return client->call<LiveControlReceipt>(enabled ? admit : remove, {member});
}

}  // namespace

Answer<LiveControlReceipt> set_live_recipient_access(App& app, LiveControlAccess access,
                                                     std::string recipient_id, bool enabled) {
  return set_member_access(app, std::move(access), endpoints::admit_recipient,
                           endpoints::remove_recipient, recipient_id, enabled);
}

Answer<LiveControlReceipt> set_live_editor_access(App& app, LiveControlAccess access,
                                                  std::string actor_id, bool enabled) {
  return set_member_access(app, std::move(access), endpoints::admit_editor,
                           endpoints::remove_editor, actor_id, enabled);
}

Answer<LiveProjectTransition> change_live_lifecycle(App& app, LiveControlAccess access,
                                                    LiveLifecycleAction action) {
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(client.error());
  // The id list is empty because the Live id, which the client adds itself, fills the path's only
  // slot.
  return client->call<LiveProjectTransition>(endpoints::project_lifecycle, {},
                                             LifecycleRequest{.action = action});
}

Answer<LiveControlReceipt> undo_live_control(App& app, LiveControlAccess access,
                                             std::string control_seq) {
  const auto seq = control_seq_segment(control_seq);
  if (!seq) return std::unexpected(seq.error());
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(client.error());
  // The path gets the parsed form, not the caller's text: "+0009007199254740995" is sent as
  // 9007199254740995.
  return client->call<LiveControlReceipt>(endpoints::undo_project_control, {*seq});
}

Answer<LiveMemberLink> issue_live_recipient_link(App& app, LiveControlAccess access,
                                                 std::string recipient_id,
                                                 std::string shoot_day_id) {
  auto client = Client::open(app, std::move(access));
  if (!client) return std::unexpected(client.error());
  // An id such as "a/b" would otherwise add a segment to the path.
  for (const std::string& id : {recipient_id, shoot_day_id}) {
    if (auto checked = checked_id(id); !checked) return std::unexpected(checked.error());
  }
  auto link = client->call<LiveMemberLink>(endpoints::recipient_link, {recipient_id, shoot_day_id});
  if (!link) return link;
  // The link is known only once Live has answered, so a refusal here, unlike the earlier ones,
  // comes after the request was handled.
  if (auto accepted = external_url(link->url, client->local_http()); !accepted) {
    return std::unexpected(accepted.error());
  }
  return link;
}

}  // namespace kelvo::desktop::live::controls
