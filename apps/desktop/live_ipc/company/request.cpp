/*
 * Sends one company request and returns the raw reply bytes, or the sentence that explains the
 * failure. exchange checks the origin and ids, then builds, sends and reads, and each step runs
 * only if the one before it succeeded. Transport errors pass through refusal to become text.
 */
#include "desktop/live_ipc/company/request.hpp"

#include "desktop/ipc/refusal.hpp"
#include "desktop/live_ipc/controls/client.hpp"

#include <vector>

namespace kelvo::desktop::live_ipc::company {
namespace {

std::unexpected<std::string> refusal(TransportError error) {
  return std::unexpected(std::string(to_string(error)));
}

}  // namespace

std::expected<store::Bytes, std::string> exchange(Origin origin, std::string_view company_id,
                                                  std::string_view token, Method method,
                                                  std::span<const std::string_view> segments,
                                                  std::span<const std::string_view> ids,
                                                  const std::optional<json::Value>& body) {
  if (!origin) return refuse(Refusal::LiveCompanyUntrusted);
  if (auto id = controls::checked_id(company_id); !id)
    return std::unexpected(std::move(id.error()));
  for (const std::string_view id : ids) {
    if (auto checked = controls::checked_id(id); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
  }
  auto http = LiveHttp::create(*origin);
  if (!http) return refusal(http.error());
  // Company id "c" with segments {"projects", "p"} gives v1/companies/c/projects/p. The path holds
  // views, so the caller's strings must live until the request is built.
  std::vector<std::string_view> path{"v1", "companies", company_id};
  path.insert(path.end(), segments.begin(), segments.end());
  auto built = http->request_query(method, path, token, {});
  if (!built) return refusal(built.error());
  if (body) {
    built = with_json_text(std::move(*built), json::to_text(*body));
    if (!built) return refusal(built.error());
  }
  // A default stop_token never asks to stop, so a caller has no way to cancel this exchange.
  auto reply = send(std::move(*built), std::stop_token{});
  if (!reply) return refusal(reply.error());
  auto bytes = read_bytes(std::move(*reply), sync_payload_limit, std::stop_token{});
  if (!bytes) return refusal(bytes.error());
  return std::move(*bytes);
}

}  // namespace kelvo::desktop::live_ipc::company
