/*
 * Sends one company request and returns the undecoded reply bytes, stopping at the first step that
 * fails with that step's sentence as the error.
 */
#include "desktop/live/company/request.hpp"

#include "desktop/ipc/refusal.hpp"
#include "desktop/live/controls/client.hpp"

#include <utility>

namespace kelvo::desktop::live::company {
namespace {

std::unexpected<std::string> refusal(TransportError error) {
  return std::unexpected(std::string(to_string(error)));
}

}  // namespace

std::expected<store::Bytes, std::string> exchange(Origin origin, const ServicePath& path,
                                                  std::span<const std::string_view> values,
                                                  std::string_view token,
                                                  const std::optional<json::Value>& body) {
  if (!origin) return refuse(Refusal::LiveCompanyUntrusted);
  // Covers the company id too and runs before the client is created, so a bad id costs no request.
  for (const std::string_view id : values) {
    if (auto checked = controls::checked_id(id); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
  }
  auto http = LiveHttp::create(*origin);
  if (!http) return refusal(http.error());
  auto built = http->request_path(path, values, token, {});
  if (!built) return refusal(built.error());
  if (body) {
    built = with_json_text(std::move(*built), json::to_text(*body));
    if (!built) return refusal(built.error());
  }
  // A default stop_token can never signal a stop, so neither this call nor the read below can be
  // cancelled.
  auto reply = send(std::move(*built), std::stop_token{});
  if (!reply) return refusal(reply.error());
  auto bytes = read_bytes(std::move(*reply), sync_payload_limit, std::stop_token{});
  if (!bytes) return refusal(bytes.error());
  return std::move(*bytes);
}

}  // namespace kelvo::desktop::live::company
