// The one road of the company administration commands: a company endpoint
// with the company id in its first slot, with the administrator token as
// bearer credential and a body as compact JSON. Every value placed in the
// path passes checked_id first. The origin is the build's (tests pass
// the fake's); a build without one refuses before anything is sent. No
// lock, no open project, nothing kept between calls. Called by the company
// commands and the pulse phone link on their task threads.
#pragma once

#include "core/json/json.hpp"
#include "desktop/live/company/types.hpp"
#include "desktop/live/transport/transport.hpp"

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::desktop::live::company {

using Origin = std::optional<std::string_view>;

// The reply body of `path` with its slots filled by `values` (the company
// id first), `token` as bearer and `body` (when given) as its JSON content,
// read under the sync payload limit. Each value must pass checked_id.
[[nodiscard]] std::expected<store::Bytes, std::string> exchange(
    Origin origin, const ServicePath& path, std::span<const std::string_view> values,
    std::string_view token, const std::optional<json::Value>& body);

// One company request, `ids` filling the endpoint's slots after the
// company's, its reply read under the sync payload limit and decoded as T.
template <class T, std::size_t Slots>
[[nodiscard]] std::expected<T, std::string> request(
    Origin origin, const DesktopCompanyAccess& access, const Endpoint<Slots>& endpoint,
    const std::array<std::string_view, Slots - 1>& ids,
    const std::optional<json::Value>& body = std::nullopt) {
  auto bytes =
      exchange(origin, endpoint, prefixed(access.company_id, ids), access.admin_token, body);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto value = json::from_text<T>(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!value) return std::unexpected(std::string(to_string(TransportError::InvalidResponse)));
  return std::move(*value);
}

}  // namespace kelvo::desktop::live::company
