// The road of the company calls: the company id checked, the build's Live
// origin (passed in, so tests can point it at a fake), the HTTP client for
// it, and requests under "v1", "companies", the company id with the
// administrator token as bearer credential. No lock, no open project, no
// state; every failure is one complete sentence.
#pragma once

#include "desktop/live_ipc/distribution/types.hpp"
#include "desktop/live_ipc/transport.hpp"

#include <expected>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::desktop::live_ipc::distribution {

// checked_id on the company id; then the sentence that names the build's
// Live setting when there is no origin; then the HTTP client for the origin.
[[nodiscard]] std::expected<LiveHttp, std::string> connection(
    const DesktopCompanyDistributionAccess& access, std::optional<std::string_view> origin);

// `method` on "v1", "companies", the company id, then `segments`, with the
// pairs as its query: "A valid Live session is required." for an unusable
// token.
[[nodiscard]] std::expected<Request, std::string> company_request(
    const LiveHttp& http, std::string_view company_id, std::string_view admin_token, Method method,
    std::initializer_list<std::string_view> segments, const QueryPairs& query = {});

}  // namespace kelvo::desktop::live_ipc::distribution
