/*
 * Opens the client that control commands send through, and holds the rules for ids going into a
 * Live path and for links coming back. Client::open checks the Live id, reads the enrolled origin
 * under the locks, then builds the HTTP client from that copy, so later requests do not touch the
 * session. Refusal and TransportError values become plain strings here, which callers pass on
 * unchanged.
 */
#include "desktop/live/controls/client.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"
#include "store/error.hpp"
#include "url/url.hpp"

#include <algorithm>
#include <array>

namespace kelvo::desktop::live::controls {
namespace {

constexpr std::size_t longest_id = 128;
constexpr std::array<std::string_view, 3> local_hosts{"localhost", "127.0.0.1", "[::1]"};

// Fixed ranges do not depend on the locale, and bytes outside ASCII fail whether char is signed or
// not.
bool id_byte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '@' || c == '_';
}

std::unexpected<std::string> transport_refusal(TransportError error) {
  return std::unexpected(std::string(to_string(error)));
}

// The enrollment's origin, read under both locks and released with them.
std::expected<std::string, std::string> enrolled_origin(App& app, std::string_view live_id) {
  // Declared before the bundle, so it is destroyed after it and the session stays locked while the
  // bundle is in use.
  const SessionGuard session = app.lock_session();
  if (session->path().empty()) return refuse(Refusal::LiveUnsavedProject);
  auto bundle = session->editable_bundle();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  if ((*bundle)->project_id() != live_id) return refuse(Refusal::LiveSessionOtherProject);
  // Two layers: the outer one is a failed read, the inner one a project with no enrollment.
  auto status = (*bundle)->live_status();
  if (!status) return std::unexpected(store::to_string(status.error()));
  if (!*status) return refuse(Refusal::LiveOriginUnset);
  return std::move((*status)->endpoint);
}

}  // namespace

std::expected<std::string_view, std::string> checked_id(std::string_view id) {
  // "." and ".." consist of allowed bytes, so they are excluded by name; "a..b" passes.
  const bool fits = !id.empty() && id.size() <= longest_id && id != "." && id != ".." &&
                    std::ranges::all_of(id, id_byte);
  if (!fits) return transport_refusal(TransportError::InvalidIdentifier);
  return id;
}

std::expected<Client, std::string> Client::open(App& app, LiveControlAccess access) {
  if (auto id = checked_id(access.live_id); !id) return std::unexpected(std::move(id.error()));
  auto origin = enrolled_origin(app, access.live_id);
  if (!origin) return std::unexpected(std::move(origin.error()));
  // Building the HTTP client needs neither lock, so it waits until both are gone.
  auto http = LiveHttp::create(*origin);
  if (!http) return transport_refusal(http.error());
  // The access's texts are moved only now, because the steps above still read the Live id.
  return Client(std::move(*http), std::move(access.live_id), std::move(access.editor_token));
}

std::expected<Request, std::string> with_sentence(std::expected<Request, TransportError> request) {
  if (!request) return transport_refusal(request.error());
  return std::move(*request);
}

bool Client::local_http() const { return http_.origin().starts_with("http://"); }

std::expected<void, std::string> external_url(std::string_view link, bool allow_local_http) {
  const auto parsed = url::parse(link);
  if (!parsed) return refuse(Refusal::LiveExternalLink);
  const bool local =
      parsed->host && std::ranges::find(local_hosts, *parsed->host) != local_hosts.end();
  const bool scheme_fits =
      parsed->scheme == "https" || (parsed->scheme == "http" && allow_local_http && local);
  // A host that is present but empty is refused like a missing one.
  const bool has_host = parsed->host && !parsed->host->empty();
  if (!scheme_fits || !has_host || !parsed->username.empty() || !parsed->password.empty()) {
    return refuse(Refusal::LiveExternalLink);
  }
  return {};
}

}  // namespace kelvo::desktop::live::controls
