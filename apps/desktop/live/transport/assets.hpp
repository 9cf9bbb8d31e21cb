// The two asset requests: one project file's bytes stored on the Live
// service under its id, or fetched back. The transport does not compare
// the bytes with the id; callers do. Called by the exchange and the download
// on the thread running them; same thread rules as the transport.
#pragma once

#include "desktop/live/transport/transport.hpp"

#include <cstdint>
#include <expected>
#include <span>
#include <stop_token>
#include <string_view>

namespace kelvo::desktop::live::assets {

// PUT v1/projects/{live id}/assets/{asset id} as application/octet-stream;
// the reply is dropped unread. AssetTooLarge past 32 MiB before any request
// exists (exactly 32 MiB passes); otherwise the transport's errors.
[[nodiscard]] std::expected<void, TransportError> upload(
    const LiveHttp& http, std::string_view live_id, std::string_view token,
    std::string_view asset_id, std::span<const std::uint8_t> bytes, std::stop_token cancel);

// GET of the same path, read under the asset limit.
[[nodiscard]] std::expected<store::Bytes, TransportError> download(const LiveHttp& http,
                                                                   std::string_view live_id,
                                                                   std::string_view token,
                                                                   std::string_view asset_id,
                                                                   std::stop_token cancel);

}  // namespace kelvo::desktop::live::assets
