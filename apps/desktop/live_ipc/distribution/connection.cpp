/*
 * Prepares company calls in two steps: connection checks the company id and makes the HTTP client,
 * then company_request uses that client to build a Request, which is returned unsent. Both turn
 * transport errors into sentences, so callers handle plain strings.
 */
#include "desktop/live_ipc/distribution/connection.hpp"

#include "desktop/ipc/refusal.hpp"
#include "desktop/live_ipc/controls/client.hpp"

#include <utility>
#include <vector>

namespace kelvo::desktop::live_ipc::distribution {

std::expected<LiveHttp, std::string> connection(const DesktopCompanyDistributionAccess& access,
                                                std::optional<std::string_view> origin) {
  // The id is checked before the origin, so a bad company id is reported even when the build has
  // no origin.
  if (auto id = controls::checked_id(access.company_id); !id) return std::unexpected(id.error());
  if (!origin) return refuse(Refusal::LiveOriginUnset);
  auto http = LiveHttp::create(*origin);
  if (!http) return std::unexpected(std::string(to_string(http.error())));
  return std::move(*http);
}

std::expected<Request, std::string> company_request(
    const LiveHttp& http, std::string_view company_id, std::string_view admin_token, Method method,
    std::initializer_list<std::string_view> segments, const QueryPairs& query) {
  std::vector<std::string_view> path{"v1", "companies", company_id};
  path.insert(path.end(), segments.begin(), segments.end());
  auto request = http.request_query(method, path, admin_token, query);
  if (!request) return std::unexpected(std::string(to_string(request.error())));
  return std::move(*request);
}

}  // namespace kelvo::desktop::live_ipc::distribution
