/*
 * Moves the bytes of one project asset to and from the Live service. Both directions share
 * asset_request for the address and token, then hand the request to send; a failure at any step
 * returns at once with that step's TransportError. asset_limit bounds both: upload checks it
 * before building a request, download passes it to read_bytes.
 */
#include "desktop/live_ipc/assets.hpp"

#include <array>

namespace kelvo::desktop::live_ipc::assets {
namespace {

std::expected<Request, TransportError> asset_request(const LiveHttp& http, Method method,
                                                     std::string_view live_id,
                                                     std::string_view token,
                                                     std::string_view asset_id) {
  const std::array<std::string_view, 5> segments{"v1", "projects", live_id, "assets", asset_id};
  return http.request_query(method, segments, token, {});
}

}  // namespace

std::expected<void, TransportError> upload(const LiveHttp& http, std::string_view live_id,
                                           std::string_view token, std::string_view asset_id,
                                           std::span<const std::uint8_t> bytes,
                                           std::stop_token cancel) {
  // A size equal to asset_limit still passes; one byte more is refused before a request is built.
  if (bytes.size() > asset_limit) return std::unexpected(TransportError::AssetTooLarge);
  auto request = asset_request(http, Method::Put, live_id, token, asset_id);
  if (!request) return std::unexpected(request.error());
  auto reply =
      send(with_bytes(std::move(*request), bytes, "application/octet-stream"), std::move(cancel));
  if (!reply) return std::unexpected(reply.error());
  return {};
}

std::expected<store::Bytes, TransportError> download(const LiveHttp& http, std::string_view live_id,
                                                     std::string_view token,
                                                     std::string_view asset_id,
                                                     std::stop_token cancel) {
  auto request = asset_request(http, Method::Get, live_id, token, asset_id);
  if (!request) return std::unexpected(request.error());
  // The stop token is copied here, not moved, because read_bytes needs it again to stop while the
  // body is still being read.
  auto reply = send(std::move(*request), cancel);
  if (!reply) return std::unexpected(reply.error());
  return read_bytes(std::move(*reply), asset_limit, std::move(cancel));
}

}  // namespace kelvo::desktop::live_ipc::assets
