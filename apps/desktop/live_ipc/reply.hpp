// The last steps every Live interface command shares: send one built
// request and read its JSON reply, each failure as its sentence. Blocking;
// the caller holds no lock.
#pragma once

#include "desktop/live_ipc/transport.hpp"

#include <expected>
#include <string>
#include <utility>

namespace kelvo::desktop::live_ipc {

[[nodiscard]] inline std::unexpected<std::string> failure(TransportError error) {
  return std::unexpected(std::string(to_string(error)));
}

// Sends `request` (or passes on its building's failure) and decodes the
// reply as T under the sync payload limit.
template <class T>
[[nodiscard]] std::expected<T, std::string> reply_of(
    std::expected<Request, TransportError> request) {
  if (!request) return failure(request.error());
  auto reply = send(std::move(*request), {});
  if (!reply) return failure(reply.error());
  auto value = read<T>(std::move(*reply), {});
  if (!value) return failure(value.error());
  return std::move(*value);
}

// As reply_of, with `body` attached as JSON first.
template <class T, class Body>
[[nodiscard]] std::expected<T, std::string> reply_of(std::expected<Request, TransportError> request,
                                                     const Body& body) {
  if (!request) return failure(request.error());
  return reply_of<T>(json_body(std::move(*request), body));
}

}  // namespace kelvo::desktop::live_ipc
