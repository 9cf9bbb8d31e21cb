/*
 * Asks Live for phone links and lets through just those that checked accepts. Each command sends
 * its request, then hands the answer to passed along with the origin the request used and the page
 * name, "editor" or "pulse". An earlier failure skips the link check and is returned as it is.
 */
#include "desktop/live/phone/links.hpp"

#include "desktop/ipc/refusal.hpp"
#include "desktop/live/company/request.hpp"
#include "desktop/live/controls/client.hpp"
#include "desktop/live/transport/origin.hpp"

#include <algorithm>
#include <utility>

namespace kelvo::desktop::live::phone {
namespace {

// Plain ASCII ranges, so neither the locale nor bytes above 127 can widen the set.
bool token_byte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_';
}

Answer<LiveRecipientLink> passed(Answer<LiveRecipientLink> link, std::string_view base,
                                 std::string_view path) {
  if (!link) return link;
  auto url = checked(std::move(link->url), base, path);
  if (!url) return std::unexpected(std::move(url.error()));
  return LiveRecipientLink{.url = std::move(*url)};
}

}  // namespace

std::expected<std::string, std::string> checked(std::string link, std::string_view base,
                                                std::string_view path) {
  while (base.ends_with('/')) base.remove_suffix(1);
  std::string prefix(base);
  prefix.append("/m/").append(path).append("/");
  // The min keeps substr from throwing when the link is shorter than the prefix; such a link is
  // refused by the size test below.
  const std::string_view token =
      std::string_view(link).substr(std::min(prefix.size(), link.size()));
  // An equal size means an empty token, which all_of alone would accept.
  if (link.size() <= prefix.size() || !link.starts_with(prefix) ||
      !std::ranges::all_of(token, token_byte)) {
    return refuse(Refusal::LivePhoneLink);
  }
  return link;
}

Answer<LiveRecipientLink> issue_live_editor_phone_link(App& app, LiveProjectAccess access,
                                                       std::string shoot_day_id) {
  auto client = controls::Client::open(app, std::move(access.inner));
  if (!client) return std::unexpected(std::move(client.error()));
  // Checked after the client opens, so a refused access is reported ahead of a bad day id.
  const auto day = controls::checked_id(shoot_day_id);
  if (!day) return std::unexpected(day.error());
  return passed(client->call<LiveRecipientLink>(endpoints::editor_link, {*day}), client->origin(),
                "editor");
}

Answer<LiveRecipientLink> issue_prodco_pulse_phone_link_at(
    std::optional<std::string_view> origin, const company::DesktopCompanyAccess& access) {
  // The id is checked before the origin, so a bad id reads the same in every build.
  if (auto id = controls::checked_id(access.company_id); !id) {
    return std::unexpected(std::move(id.error()));
  }
  // Without an origin the request itself fails, so the empty fallback is never compared with a
  // link.
  return passed(company::request<LiveRecipientLink>(origin, access, endpoints::pulse_link, {}),
                origin.value_or(""), "pulse");
}

Answer<LiveRecipientLink> issue_prodco_pulse_phone_link(App& /*app*/, LiveCompanyAccess access) {
  return issue_prodco_pulse_phone_link_at(build_live_origin(), access.inner);
}

}  // namespace kelvo::desktop::live::phone
