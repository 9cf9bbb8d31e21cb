/*
 * Moves one asset's bytes to or from the Live server: build an authorised request for the
 * endpoint, send it, and return the first error met. Both directions share the same size limit.
 */
#include "desktop/live/transport/assets.hpp"

namespace kelvo::desktop::live::assets {

std::expected<void, TransportError> upload(const LiveHttp& http, std::string_view live_id,
                                           std::string_view token, std::string_view asset_id,
                                           std::span<const std::uint8_t> bytes,
                                           std::stop_token cancel) {
  // Checked before a request is built, so an oversized asset costs no traffic. Exactly asset_limit
  // bytes still pass.
  if (bytes.size() > asset_limit) return std::unexpected(TransportError::AssetTooLarge);
  auto request = http.request(endpoints::upload_asset, {live_id, asset_id}, token);
  if (!request) return std::unexpected(request.error());
  auto reply =
      send(with_bytes(std::move(*request), bytes, "application/octet-stream"), std::move(cancel));
  // Success is all that counts here; the reply's content is not used.
  if (!reply) return std::unexpected(reply.error());
  return {};
}

std::expected<store::Bytes, TransportError> download(const LiveHttp& http, std::string_view live_id,
                                                     std::string_view token,
                                                     std::string_view asset_id,
                                                     std::stop_token cancel) {
  auto request = http.request(endpoints::download_asset, {live_id, asset_id}, token);
  if (!request) return std::unexpected(request.error());
  // The token is copied here and moved below, so one stop request reaches both the sending and the
  // reading of the body.
  auto reply = send(std::move(*request), cancel);
  if (!reply) return std::unexpected(reply.error());
  return read_bytes(std::move(*reply), asset_limit, std::move(cancel));
}

}  // namespace kelvo::desktop::live::assets
