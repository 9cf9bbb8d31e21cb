// The shared road of the project controls: the identifier rule for ids in
// a Live path, the per-command client, and the test of links Live returns.
//
// A command decodes its arguments, opens a Client, checks every further id
// with checked_id, then builds and sends one request with request or call.
// Each failure is one complete sentence that ends the command. The Client
// owns its texts and one HTTP client of its own; it holds no lock and no
// reference to the session, and belongs to one thread at a time. The Live
// commands open it on their task threads, with no lock held (open takes the
// session's).
#pragma once

#include "desktop/live/controls/types.hpp"
#include "desktop/live/transport/transport.hpp"

#include <array>
#include <cstddef>
#include <expected>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::desktop {
class App;
}

namespace kelvo::desktop::live::controls {

// The id itself when it may stand as one segment of a Live path: 1 to 128
// bytes of ASCII letters, digits, "-", ".", "@" and "_", and neither "." nor
// "..". Otherwise "Invalid Live project, member, or shoot day identifier.".
[[nodiscard]] std::expected<std::string_view, std::string> checked_id(std::string_view id);

// The request, or the transport's sentence for its failure.
[[nodiscard]] std::expected<Request, std::string> with_sentence(
    std::expected<Request, TransportError> request);

class Client {
 public:
  // In order: checked_id on the access's Live id; the session's lock; a
  // production never saved as a project, a read-only project or a poisoned
  // bundle refused; the open project's id equal to the Live id byte for
  // byte; the project's attached enrollment (a never attached project gets
  // the sentence naming the build's Live setting); the enrollment's origin
  // as the transport accepts it, one this build trusts with a token. Both
  // locks are released before the HTTP client is built and before any
  // traffic. The editor token is checked only when a request is built.
  [[nodiscard]] static std::expected<Client, std::string> open(App& app, LiveControlAccess access);

  // `endpoint` with the Live id in its first slot and `ids` in the others,
  // with the editor token as bearer credential: "A valid Live session is
  // required." for an unusable token, the identifier sentence for an id that
  // is empty, "." or "..".
  template <std::size_t Slots>
  [[nodiscard]] std::expected<Request, std::string> request(
      const Endpoint<Slots>& endpoint, const std::array<std::string_view, Slots - 1>& ids) const {
    return with_sentence(http_.request(endpoint, prefixed(live_id_, ids), editor_token_));
  }

  // request, send, the body read under the sync payload limit and decoded as
  // T; every failure is the transport's sentence ("Live returned an invalid
  // response." for a body that is not T).
  template <class T, std::size_t Slots>
  [[nodiscard]] std::expected<T, std::string> call(
      const Endpoint<Slots>& endpoint, const std::array<std::string_view, Slots - 1>& ids) const {
    auto built = request(endpoint, ids);
    if (!built) return std::unexpected(std::move(built.error()));
    return receive<T>(std::move(*built));
  }

  // As call, with `body` as the request's JSON body.
  template <class T, std::size_t Slots, class Body>
  [[nodiscard]] std::expected<T, std::string> call(
      const Endpoint<Slots>& endpoint, const std::array<std::string_view, Slots - 1>& ids,
      const Body& body) const {
    auto built = request(endpoint, ids);
    if (!built) return std::unexpected(std::move(built.error()));
    return receive<T>(std::move(*built), body);
  }

  // Sends a built request and reads its reply as T.
  template <class T>
  [[nodiscard]] static std::expected<T, std::string> receive(Request request) {
    auto reply = send(std::move(request), std::stop_token{});
    if (!reply) return std::unexpected(std::string(to_string(reply.error())));
    auto value = read<T>(std::move(*reply), std::stop_token{});
    if (!value) return std::unexpected(std::string(to_string(value.error())));
    return std::move(*value);
  }

  // As receive, with `body` attached as JSON first: "Live data exceeds the
  // sync payload limit." past that limit, and nothing sent.
  template <class T, class Body>
  [[nodiscard]] static std::expected<T, std::string> receive(Request request, const Body& body) {
    auto with_body = json_body(std::move(request), body);
    if (!with_body) return std::unexpected(std::string(to_string(with_body.error())));
    return receive<T>(std::move(*with_body));
  }

  // Whether the origin is a plain-http local test origin, whose links may
  // be plain http too.
  [[nodiscard]] bool local_http() const;

  // The origin's text, ending in "/".
  [[nodiscard]] std::string origin() const { return http_.origin(); }

 private:
  Client(LiveHttp http, std::string live_id, std::string editor_token)
      : http_(std::move(http)),
        live_id_(std::move(live_id)),
        editor_token_(std::move(editor_token)) {}

  LiveHttp http_;
  std::string live_id_;
  std::string editor_token_;
};

// Nothing when `link`, as Live returned it, may be handed to the interface:
// an absolute URL with a host and no user name or password, over https, or
// over http to "localhost", "127.0.0.1" or "[::1]" when `allow_local_http`.
// Otherwise "Live returned an invalid external link.". Ports, paths,
// queries and fragments are not restricted.
[[nodiscard]] std::expected<void, std::string> external_url(std::string_view link,
                                                            bool allow_local_http);

}  // namespace kelvo::desktop::live::controls
