/*
 * Decides in two steps which server may receive a token: checked_origin parses the text and limits
 * its shape, then trusted_origin compares the result with the build's origin. LiveHttp::create
 * runs both before it sets up networking, and calls trusted_origin again without a build origin to
 * learn whether the host must bypass proxies.
 */
#include "desktop/live/transport/origin.hpp"

#include <algorithm>
#include <array>

namespace kelvo::desktop::live {
namespace {

// Compared with the parsed host, so each entry has to be in the parser's normalised spelling:
// 127.1 arrives here as 127.0.0.1.
constexpr std::array<std::string_view, 3> local_hosts{"localhost", "127.0.0.1", "[::1]"};

bool local_host(const url::Url& origin) {
  return origin.host && std::ranges::find(local_hosts, *origin.host) != local_hosts.end();
}

// A path of one empty segment is what "/" parses to. Query and fragment are tested for presence,
// not content, so a lone "?" or "#" is refused too.
bool bare_origin(const url::Url& origin) {
  return origin.host && !origin.host->empty() && origin.path == std::vector<std::string>{""} &&
         !origin.query && !origin.fragment && origin.username.empty() && origin.password.empty();
}

}  // namespace

std::expected<url::Url, TransportError> checked_origin(std::string_view text) {
  auto origin = url::parse(text);
  if (!origin) return std::unexpected(TransportError::InvalidOrigin);
  const bool scheme_fits =
      origin->scheme == "https" || (origin->scheme == "http" && local_host(*origin));
  if (!scheme_fits || !bare_origin(*origin)) return std::unexpected(TransportError::OriginRefused);
  return std::move(*origin);
}

bool trusted_origin(const url::Url& origin, std::optional<std::string_view> build_origin) {
  if (!build_origin) return local_host(origin);
  const auto configured = checked_origin(*build_origin);
  // A configured origin that fails its own check trusts nothing, not even a local host.
  if (!configured) return false;
  return url::serialize(origin) == url::serialize(*configured) ||
         (local_host(*configured) && local_host(origin));
}

}  // namespace kelvo::desktop::live
