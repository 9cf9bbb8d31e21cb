// The road of the company calls: the company id checked, the build's Live
// origin (passed in, so tests can point it at a fake), the HTTP client for
// it, and requests under "v1", "companies", the company id with the
// administrator token as bearer credential. No lock, no open project, no
// state; every failure is one complete sentence. Called by the distribution
// commands on their task threads.
#pragma once

#include "desktop/live/controls/client.hpp"
#include "desktop/live/distribution/types.hpp"
#include "desktop/live/transport/transport.hpp"

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::live::distribution {

// checked_id on the company id; then the sentence that names the build's
// Live setting when there is no origin; then the HTTP client for the origin.
[[nodiscard]] std::expected<LiveHttp, std::string> connection(
    const DesktopCompanyDistributionAccess& access, std::optional<std::string_view> origin);

// `endpoint` with the company id in its first slot and `ids` in the others,
// the administrator token as bearer credential and the pairs as its query:
// "A valid Live session is required." for an unusable token.
template <std::size_t Slots>
[[nodiscard]] std::expected<Request, std::string> company_request(
    const LiveHttp& http, const DesktopCompanyDistributionAccess& access,
    const Endpoint<Slots>& endpoint, const std::array<std::string_view, Slots - 1>& ids,
    const QueryPairs& query = {}) {
  return controls::with_sentence(
      http.request(endpoint, prefixed(access.company_id, ids), access.admin_token, query));
}

}  // namespace kelvo::desktop::live::distribution
