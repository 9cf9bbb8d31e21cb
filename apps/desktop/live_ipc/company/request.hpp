// The one road of the company administration commands: "v1", "companies",
// the company id, then the operation's segments, with the administrator
// token as bearer credential and a body as compact JSON. Every id placed in
// the path passes checked_id first. The origin is the build's (tests pass
// the fake's); a build without one refuses before anything is sent. No
// lock, no open project, nothing kept between calls.
#pragma once

#include "core/json/json.hpp"
#include "desktop/live_ipc/company/types.hpp"
#include "desktop/live_ipc/transport.hpp"

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::desktop::live_ipc::company {

using Origin = std::optional<std::string_view>;

// The reply body of `method` on `segments` under v1/companies/{company_id},
// `token` as bearer and `body` (when given) as its JSON content, read under
// the sync payload limit. The company id and each of `ids` (the segments
// that are ids) must pass checked_id.
[[nodiscard]] std::expected<store::Bytes, std::string> exchange(
    Origin origin, std::string_view company_id, std::string_view token, Method method,
    std::span<const std::string_view> segments, std::span<const std::string_view> ids,
    const std::optional<json::Value>& body);

// One company request, its reply read under the sync payload limit and
// decoded as T.
template <class T>
[[nodiscard]] std::expected<T, std::string> request(Origin origin,
                                                    const DesktopCompanyAccess& access,
                                                    Method method,
                                                    std::span<const std::string_view> segments,
                                                    std::span<const std::string_view> ids,
                                                    const std::optional<json::Value>& body) {
  auto bytes = exchange(origin, access.company_id, access.admin_token, method, segments, ids, body);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto value = json::from_text<T>(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!value) return std::unexpected(std::string(to_string(TransportError::InvalidResponse)));
  return std::move(*value);
}

}  // namespace kelvo::desktop::live_ipc::company
