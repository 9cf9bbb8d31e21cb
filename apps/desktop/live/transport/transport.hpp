// The one road to the Live service. Build a LiveHttp for one operation's
// origin, build each request from its entry in service_paths.hpp with
// request, attach a JSON body with
// json_body when there is one, send it, and read the reply with read_bytes,
// read_bounded or read; callers that need only the status drop the reply
// after send. Every failure is a TransportError sentence.
//
// Settings: redirects never followed, http and https only, 5 s to connect
// and 45 s in all (from connecting until the body is read to its end), no
// signals, peer and host verification always on, TLS 1.2 at least, bodies
// taken as received (no content decoding, so limits count wire bytes), no
// proxy for local test hosts. The token travels only in the Authorization
// header and appears in no URL, log or error. Request bodies carry
// "Content-Type" only when they exist, and never "Expect".
//
// Every transfer and wait takes a cancel token and returns Cancelled within
// a poll's wake-up of its cancellation.
//
// Thread safety: used by the Live commands on their task threads and by the
// exchange on its caller's; a LiveHttp and the requests and replies made
// from it belong to one thread at a time; different LiveHttp values share
// nothing. Requests and replies must not outlive their LiveHttp.
#pragma once

#include "core/json/json.hpp"
#include "desktop/live/transport/error.hpp"
#include "desktop/live/transport/service_paths.hpp"
#include "store/bytes.hpp"
#include "url/url.hpp"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::desktop::live {

// Every JSON body sent and every JSON reply read with `read`.
inline constexpr std::size_t sync_payload_limit = 50'331'648;
// One asset sent or received.
inline constexpr std::size_t asset_limit = 33'554'432;

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// For tests only: shorter time-outs and a CA file to trust instead of the
// system's store. Nothing outside the tests builds one.
struct TestTransport {
  std::chrono::milliseconds connect_timeout{5'000};
  std::chrono::milliseconds total_timeout{45'000};
  std::filesystem::path ca_file = {};
};

struct Client;

// A request ready to send: never sent twice.
struct Request {
  Client* client = nullptr;  // not owned: the LiveHttp's
  Method method = Method::Get;
  std::string url = {};
  std::string token = {};
  std::optional<std::string> body = {};
  std::string_view content_type = {};
};

struct Transfer;

// A reply with a 2xx status whose head has arrived; its body waits until a
// reader asks for it. Dropping it unread ends the transfer.
class Reply {
 public:
  explicit Reply(std::unique_ptr<Transfer> transfer);
  Reply(Reply&&) noexcept;
  Reply& operator=(Reply&&) noexcept;
  ~Reply();

  // The final head's status and Content-Length (none when it sent none;
  // a value past 64 bits reads as the largest one).
  [[nodiscard]] long status() const;
  [[nodiscard]] std::optional<std::uint64_t> content_length() const;

 private:
  friend std::expected<store::Bytes, TransportError> read_bytes(Reply reply, std::size_t limit,
                                                                std::stop_token cancel);
  std::unique_ptr<Transfer> transfer_;
};

class LiveHttp {
 public:
  // InvalidOrigin, OriginRefused (also for a valid origin this build does
  // not trust), NetworkingUnavailable.
  [[nodiscard]] static std::expected<LiveHttp, TransportError> create(std::string_view origin);
  [[nodiscard]] static std::expected<LiveHttp, TransportError> create(std::string_view origin,
                                                                      const TestTransport& options);

  LiveHttp(LiveHttp&&) noexcept;
  LiveHttp& operator=(LiveHttp&&) noexcept;
  ~LiveHttp();

  // The origin's text, ending in "/".
  [[nodiscard]] std::string origin() const;

  // The origin followed by each segment as one percent-encoded path
  // component, then the pairs as a form-encoded query ("?" only when there
  // are pairs), with the token as bearer credential. InvalidSession: the
  // token is not 1 to 8,192 bytes of 0x21 to 0x7E. InvalidIdentifier: a
  // segment is empty, "." or "..", which would name another resource.
  [[nodiscard]] std::expected<Request, TransportError> request_query(
      Method method, std::span<const std::string_view> segments, std::string_view token,
      const QueryPairs& query) const;

  // request_query on `endpoint`'s pattern with its slots filled by `values`
  // in order.
  template <std::size_t Slots>
  [[nodiscard]] std::expected<Request, TransportError> request(
      const Endpoint<Slots>& endpoint, const std::array<std::string_view, Slots>& values,
      std::string_view token, const QueryPairs& query = {}) const {
    return request_path(endpoint, values, token, query);
  }

  // As request, for callers that carry the path untyped: InvalidIdentifier
  // also when `values` does not fill the pattern's slots exactly.
  [[nodiscard]] std::expected<Request, TransportError> request_path(
      const ServicePath& path, std::span<const std::string_view> values, std::string_view token,
      const QueryPairs& query) const;

 private:
  LiveHttp(url::Url origin, std::unique_ptr<Client> client);
  url::Url origin_;
  std::unique_ptr<Client> client_;
};

// The request with `json` (compact JSON text) as its body and
// "Content-Type: application/json". PayloadTooLarge past the sync payload
// limit (exactly the limit passes).
[[nodiscard]] std::expected<Request, TransportError> with_json_text(Request request,
                                                                    std::string json);

// The request with `value` serialised as compact JSON as its body. The
// codec writes every value (non-finite numbers as null), so only the size
// can refuse it.
template <class T>
[[nodiscard]] std::expected<Request, TransportError> json_body(Request request, const T& value) {
  return with_json_text(std::move(request), json::to_text(value));
}

// The request with `bytes` as its body under `content_type`.
[[nodiscard]] Request with_bytes(Request request, std::span<const std::uint8_t> bytes,
                                 std::string_view content_type);

// Sends the request and waits for the final reply head. Unreachable when
// no head arrives (connecting, sending, time-outs); a status outside 2xx
// gives its sentence and the body is not read.
[[nodiscard]] std::expected<Reply, TransportError> send(Request request, std::stop_token cancel);

// The whole body. InvalidResponse, before reading, when the head's
// Content-Length is not decimal digits or its values differ;
// ResponseTooLarge when the announced length (checked before reading) or
// the bytes received (checked before each chunk is kept) pass `limit`
// (exactly `limit` passes); Interrupted when the body breaks off or the
// time runs out.
[[nodiscard]] std::expected<store::Bytes, TransportError> read_bytes(Reply reply, std::size_t limit,
                                                                     std::stop_token cancel);

// The body decoded as JSON into T; read_bytes' errors, or InvalidResponse.
template <class T>
[[nodiscard]] std::expected<T, TransportError> read_bounded(Reply reply, std::size_t limit,
                                                            std::stop_token cancel) {
  auto bytes = read_bytes(std::move(reply), limit, std::move(cancel));
  if (!bytes) return std::unexpected(bytes.error());
  auto value = json::from_text<T>(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!value) return std::unexpected(TransportError::InvalidResponse);
  return std::move(*value);
}

template <class T>
[[nodiscard]] std::expected<T, TransportError> read(Reply reply, std::stop_token cancel) {
  return read_bounded<T>(std::move(reply), sync_payload_limit, std::move(cancel));
}

}  // namespace kelvo::desktop::live
