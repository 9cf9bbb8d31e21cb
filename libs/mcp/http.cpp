#include "mcp/http.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/hex.hpp"
#include "mcp/http_stream.hpp"
#include "mcp/protocol.hpp"
#include "store/random_id.hpp"
#include "url/host.hpp"
#include "url/url.hpp"

#include <httplib.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kelvo::mcp {
namespace {

constexpr std::string_view loopback = "127.0.0.1";
constexpr std::string_view bearer = "Bearer ";
constexpr const char* session_header = "Mcp-Session-Id";
constexpr const char* version_header = "MCP-Protocol-Version";

bool is_hex_token(std::string_view token) {
  return token.size() == 64 && std::ranges::all_of(token, text::is_hex_digit);
}

// Equal length and bytes, in a time that does not depend on where the first
// difference lies.
bool same_secret(std::string_view given, std::string_view token) {
  return given.size() == token.size() &&
         CRYPTO_memcmp(given.data(), token.data(), token.size()) == 0;
}

// Every value of the named header, whole: the library's own lookups end a
// value at its first NUL.
std::vector<std::string_view> header_values(const httplib::Headers& headers,
                                            const std::string& name) {
  std::vector<std::string_view> values;
  const auto [first, last] = headers.equal_range(name);
  for (auto header = first; header != last; ++header) values.emplace_back(header->second);
  return values;
}

bool authorized(const httplib::Headers& headers, std::string_view token) {
  const auto values = header_values(headers, "Authorization");
  if (values.size() != 1 || !values.front().starts_with(bearer)) return false;
  return same_secret(values.front().substr(bearer.size()), token);
}

// No value may hold what would end it early or start another line.
bool values_are_whole(const httplib::Request& request) {
  return std::ranges::none_of(request.headers, [](const auto& header) {
    return header.second.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos;
  });
}

// The declared body length: none when absent, no value when the header is
// given with differing values or is not a number; a length past u64 counts
// as the largest.
std::optional<std::optional<std::uint64_t>> declared_length(const httplib::Headers& headers) {
  const auto values = header_values(headers, "Content-Length");
  if (values.empty()) return std::optional<std::uint64_t>{};
  if (std::ranges::adjacent_find(values, std::ranges::not_equal_to{}) != values.end()) {
    return std::nullopt;
  }
  const std::string_view digits = values.front();
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t length = 0;
  const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  return read.ec == std::errc::result_out_of_range ? std::numeric_limits<std::uint64_t>::max()
                                                   : length;
}

// Visible ASCII and tab: what a header value may hold to be read as text.
bool header_text(std::string_view value) {
  return std::ranges::all_of(value, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte < 0x7F);
  });
}

// scheme "://" host [":" port] and nothing after it, as browsers send it.
bool valid_origin(std::string_view origin) {
  const std::size_t separator = origin.find("://");
  if (separator == std::string_view::npos) return false;
  // What a URL would read as credentials, a path, a query or a fragment,
  // or would drop, has no place in an origin.
  if (origin.substr(separator + 3).find_first_of("@/\\?#\t ") != std::string_view::npos)
    return false;
  const auto parsed = url::parse(origin);
  return parsed && parsed->host && !parsed->host->empty();
}

struct Refusal {
  int status = 0;
  std::string_view text;
};

// Whether the head frames its body in a way that every reader of it reads
// alike: no Transfer-Encoding, or one that names chunked alone and no
// Content-Length beside it. Two framings, or two lists of codings, are how
// a request is smuggled past a server that reads them otherwise.
std::optional<Refusal> framing_refusal(const httplib::Headers& headers, bool has_length) {
  const auto codings = header_values(headers, "Transfer-Encoding");
  if (codings.empty()) return std::nullopt;
  const std::string list = text::to_ascii_lower(codings.front());
  std::string_view last = std::string_view(list).substr(list.rfind(',') + 1);
  last.remove_prefix(std::min(last.find_first_not_of(" \t"), last.size()));
  if (codings.size() > 1 || has_length || last != "chunked") {
    return Refusal{400, "Bad Request: Invalid Transfer-Encoding header"};
  }
  // Chunked last, after codings of the body that are not undone here.
  if (list != "chunked") return Refusal{501, "Not Implemented: Unsupported Transfer-Encoding"};
  return std::nullopt;
}

void refuse(httplib::Response& response, int status, std::string_view text) {
  response.status = status;
  response.set_content(std::string(text), "text/plain; charset=utf-8");
}

// The Host and Origin rules; false when the request was refused.
bool host_and_origin_pass(const httplib::Request& request, httplib::Response& response,
                          std::uint16_t port) {
  const auto hosts = header_values(request.headers, "Host");
  if (hosts.empty()) {
    refuse(response, 400, "Bad Request: missing Host header");
    return false;
  }
  if (hosts.size() > 1) {
    refuse(response, 400, "Bad Request: Invalid Host header");
    return false;
  }
  const std::string_view host = hosts.front();
  if (!header_text(host)) {
    refuse(response, 400, "Bad Request: Invalid Host header encoding");
    return false;
  }
  const auto authority = url::parse_host_and_port(host, url::HostKind::Special);
  if (!authority) {
    refuse(response, 400, "Bad Request: Invalid Host header");
    return false;
  }
  if (authority->host != loopback || authority->port != port) {
    refuse(response, 403, "Forbidden: Host header is not allowed");
    return false;
  }
  const auto origins = header_values(request.headers, "Origin");
  if (origins.empty()) return true;
  const std::string_view origin = origins.front();
  if (!header_text(origin)) {
    refuse(response, 403, "Forbidden: Invalid Origin header encoding");
  } else if (!valid_origin(origin)) {
    refuse(response, 403, "Forbidden: Invalid Origin header");
  } else {
    refuse(response, 403, "Forbidden: Origin header is not allowed");
  }
  return false;
}

// A comma-separated list (media types, connection options) naming `type`,
// given in lower case (parameters and case aside).
bool list_names(std::string_view list, std::string_view type) {
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    std::string_view item = list.substr(start, end - start);
    item = item.substr(0, item.find(';'));
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (item.size() == type.size() && std::ranges::equal(item, type, [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        })) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Runs each accepted connection's job at once on the accepting thread: the
// job only hands the socket to the request waiter.
class AtOnce final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> job) override { job(); }
  void shutdown() override {}
};

// The server: the library accepts and handles requests; until one has
// arrived whole, and while its answer is sent, a connection waits in the
// request waiter, never on a worker.
class Listener final : public httplib::Server {
 public:
  Listener() {
    new_task_queue = [] { return new AtOnce; };
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  // The library listens with a queue of five; a burst of clients past it
  // would wait out the kernel's handshake retries, seconds each.
  void widen_accept_queue() {
    const auto bound = svr_sock_.load();
    if (bound != INVALID_SOCKET) static_cast<void>(::listen(bound, SOMAXCONN));
  }

  // Also lets go of a port bound but never served.
  ~Listener() override {
    const auto bound = svr_sock_.exchange(INVALID_SOCKET);
    if (bound != INVALID_SOCKET) ::close(bound);
  }

  // Serves until stopped; waiting connections are closed then, and the
  // requests being handled finish first.
  bool serve(const http::WaitLimits& limits, http::RequestWaiter::GatherFor gather_for) {
    http::RequestWaiter requests(
        limits, std::move(gather_for),
        [this](int socket, std::string& received, std::optional<std::size_t> decoded,
               std::string& answer) { return handle(socket, received, decoded, answer); });
    requests_ = &requests;
    const bool served = listen_after_bind();
    requests_ = nullptr;
    return served;
  }

 private:
  // Runs on the accepting thread, while `serve` holds the waiter.
  bool process_and_close_socket(socket_t socket) override {
    requests_->add(socket);
    return true;
  }

  // A connection is kept only when the request was read exactly to its
  // end: an answer given before the body was read, or to a request the
  // library could not read, leaves the next request's start unknown.
  bool handle(int socket, std::string& received, std::optional<std::size_t> decoded,
              std::string& answer) {
    const std::size_t head = http::head_length(received);
    const std::string_view sent_head = std::string_view(received).substr(0, head);
    httplib::Headers sent = http::sent_headers(sent_head);
    const auto line = http::sent_request(sent_head);
    const bool client_closes = closes(sent, line ? line->version : std::string());
    // The library reads the decoded body by its length, never by chunks.
    if (decoded) {
      sent.erase("Transfer-Encoding");
      sent.emplace("Content-Length", std::to_string(*decoded));
    }
    const auto length = declared_length(sent);
    // Leave to send the body was given, or not, while it was gathered.
    sent.erase("Expect");
    // The library reads the request line alone and works with `sent`: its
    // own cap on a header line's length never refuses a head within ours.
    const std::size_t line_end = received.find("\r\n") + 2;
    received.erase(line_end, head - 2 - line_end);
    http::ConnectionStream stream(socket, received, answer);
    bool closed = false;
    // Told to close, the library's answer says so.
    const bool answered =
        process_request(stream, !accepting() || client_closes, closed,
                        [&sent](httplib::Request& request) { request.headers = sent; });
    const bool read_to_end = length && !sent.contains("Transfer-Encoding") &&
                             stream.consumed() == line_end + 2 + length->value_or(0);
    // An answer that tells the client the connection ends, ends it.
    const bool answer_closes = connection_lists(
        http::sent_headers(std::string_view(answer).substr(0, http::head_length(answer))), "close");
    return answered && !client_closes && !answer_closes && read_to_end && accepting();
  }

  // Whether any Connection field of a message lists `option` (lower case),
  // in any case: "keep-alive, close" and a second field both count.
  [[nodiscard]] static bool connection_lists(const httplib::Headers& fields,
                                             std::string_view option) {
    return std::ranges::any_of(
        header_values(fields, "Connection"),
        [option](std::string_view list) { return list_names(list, option); });
  }

  // Whether the client ends the connection after this request: it says so,
  // or speaks HTTP/1.0 without asking to keep it.
  [[nodiscard]] static bool closes(const httplib::Headers& sent, const std::string& version) {
    return connection_lists(sent, "close") ||
           (version == "HTTP/1.0" && !connection_lists(sent, "keep-alive"));
  }

  [[nodiscard]] bool accepting() const { return svr_sock_ != INVALID_SOCKET; }

  http::RequestWaiter* requests_ = nullptr;
};

struct Session {
  std::mutex mutex;  // one request at a time
  Connection connection;
  std::uint64_t last_used = 0;  // the server's use count then; under the sessions' lock
  explicit Session(McpServer server) : connection(std::move(server)) {}
};

}  // namespace

struct HttpServer::State {
  McpServer server;
  std::string token;
  http::WaitLimits limits;
  std::string address;
  std::uint16_t port = 0;
  Listener http;

  std::mutex sessions_mutex;
  std::map<std::string, std::shared_ptr<Session>, std::less<>> sessions;
  std::uint64_t uses = 0;  // under sessions_mutex

  std::thread thread;
  std::mutex done_mutex;
  std::condition_variable done_changed;
  bool done = false;
  std::expected<void, std::string> outcome;

  State(McpServer served, std::string secret, http::WaitLimits chosen)
      : server(std::move(served)), token(std::move(secret)), limits(chosen) {}

  // What a request gathers before it takes a worker: nothing when it is
  // refused on its head (one that does not tell where its body ends among
  // them), so it is answered before any of its body is read (and a client
  // waiting for leave to send it is never invited); otherwise its body, of
  // declared length or chunked, after leave to send it where the client
  // waits for that.
  [[nodiscard]] http::Gather gather_for(std::string_view head) const {
    const auto request = http::sent_request(head);
    httplib::Response refusal;
    if (!request || guard(*request, refusal) == httplib::Server::HandlerResponse::Handled)
      return {};
    http::Gather gather{.invite = std::ranges::any_of(
                            header_values(request->headers, "Expect"), [](std::string_view value) {
                              return text::to_ascii_lower(value) == "100-continue";
                            })};
    // The guard lets a Transfer-Encoding through only as chunked alone.
    if (request->headers.contains("Transfer-Encoding")) {
      gather.body = http::Gather::Body::Chunked;
      gather.length = max_body_bytes;
    } else {
      gather.body = http::Gather::Body::Length;
      gather.length = static_cast<std::size_t>(declared_length(request->headers)->value_or(0));
    }
    return gather;
  }

  std::shared_ptr<Session> find_session(std::string_view id) {
    const std::lock_guard lock(sessions_mutex);
    const auto found = sessions.find(id);
    if (found == sessions.end()) return nullptr;
    found->second->last_used = ++uses;
    return found->second;
  }

  void answer(httplib::Response& response, const std::string& message) {
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    response.set_content("event: message\ndata: " + message + "\n\n", "text/event-stream");
  }

  void post(const httplib::Request& request, httplib::Response& response, const std::string& body) {
    if (!list_names(request.get_header_value("Content-Type"), "application/json")) {
      refuse(response, 415, "Unsupported Media Type: Content-Type must be application/json");
      return;
    }
    const std::string& accept = request.get_header_value("Accept");
    if (!list_names(accept, "application/json") || !list_names(accept, "text/event-stream")) {
      refuse(response, 406,
             "Not Acceptable: Client must accept both application/json and text/event-stream");
      return;
    }
    if (request.has_header(version_header)) {
      const std::string& version = request.get_header_value(version_header);
      if (std::ranges::find(protocol_versions, version) == protocol_versions.end()) {
        refuse(response, 400, "Bad Request: Unsupported MCP-Protocol-Version");
        return;
      }
    }
    if (!request.has_header(session_header)) {
      start_session(response, body);
      return;
    }
    const auto session = find_session(request.get_header_value(session_header));
    if (!session) {
      refuse(response, 404, "Not Found: Session not found");
      return;
    }
    std::expected<std::optional<std::string>, std::string> reply;
    {
      const std::lock_guard lock(session->mutex);
      reply = session->connection.handle(body);
    }
    if (!reply) {
      refuse(response, 400, "Bad Request: " + reply.error());
    } else if (!*reply) {
      response.status = 202;
    } else {
      answer(response, **reply);
    }
  }

  void start_session(httplib::Response& response, const std::string& body) {
    const auto message = json::parse(body);
    const json::Value* method = message ? message->find("method") : nullptr;
    if (method == nullptr || *method != json::Value("initialize") ||
        message->find("id") == nullptr) {
      refuse(response, 400, "Bad Request: Mcp-Session-Id header is required");
      return;
    }
    auto session = std::make_shared<Session>(server);
    auto reply = session->connection.handle(body);
    if (!reply || !*reply) {
      refuse(response, 400, "Bad Request: the initialize request was not accepted");
      return;
    }
    if (!session->connection.initialized()) {
      answer(response, **reply);  // the refusal of a malformed initialize; no session starts
      return;
    }
    std::string id = store::random_uuid();
    {
      const std::lock_guard lock(sessions_mutex);
      // Clients rarely end their sessions; the one unused longest makes room.
      if (sessions.size() >= max_sessions) {
        sessions.erase(std::ranges::min_element(
            sessions, {}, [](const auto& entry) { return entry.second->last_used; }));
      }
      session->last_used = ++uses;
      sessions.emplace(id, std::move(session));
    }
    response.set_header(session_header, id);
    answer(response, **reply);
  }

  void end_session(const httplib::Request& request, httplib::Response& response) {
    if (!request.has_header(session_header)) {
      refuse(response, 400, "Bad Request: Mcp-Session-Id header is required");
      return;
    }
    const std::lock_guard lock(sessions_mutex);
    if (sessions.erase(request.get_header_value(session_header)) == 0) {
      refuse(response, 404, "Not Found: Session not found");
      return;
    }
    response.status = 200;
  }

  // The layers every request passes before the transport.
  httplib::Server::HandlerResponse guard(const httplib::Request& request,
                                         httplib::Response& response) const {
    using Handled = httplib::Server::HandlerResponse;
    if (!authorized(request.headers, token)) {
      response.status = 401;
      response.set_header("WWW-Authenticate", "Bearer");
      response.set_header("Connection", "close");
      return Handled::Handled;
    }
    if (!values_are_whole(request)) {
      refuse(response, 400, "Bad Request: Invalid header value");
      response.set_header("Connection", "close");
      return Handled::Handled;
    }
    const auto length = declared_length(request.headers);
    if (!length) {
      refuse(response, 400, "Bad Request: Invalid Content-Length header");
      response.set_header("Connection", "close");
      return Handled::Handled;
    }
    if (const auto framing = framing_refusal(request.headers, length->has_value())) {
      refuse(response, framing->status, framing->text);
      response.set_header("Connection", "close");
      return Handled::Handled;
    }
    if (*length > max_body_bytes) {
      response.status = 413;
      response.set_header("Connection", "close");
      return Handled::Handled;
    }
    if (request.path != http_path) {
      response.status = 404;
      return Handled::Handled;
    }
    if (!host_and_origin_pass(request, response, port)) return Handled::Handled;
    if (request.method != "POST" && request.method != "DELETE") {
      response.status = 405;
      response.set_header("Allow", "POST, DELETE");
      return Handled::Handled;
    }
    return Handled::Unhandled;
  }

  void configure() {
    http.set_payload_max_length(max_body_bytes);
    // The Keep-Alive header tells clients how long an idle connection stays.
    http.set_keep_alive_timeout(
        std::chrono::duration_cast<std::chrono::seconds>(limits.idle).count());
    http.set_tcp_nodelay(true);
    // Only SO_REUSEADDR: a port another server holds is refused, never shared.
    http.set_socket_options([](int socket) {
      int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    http.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
          return guard(request, response);
        });
    // A refusal that closes and a request that asks to close both make the
    // library add "Connection: close", and it adds Keep-Alive beside a
    // refusal's own: the answer says close once, and nothing else.
    http.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
      if (response.get_header_value("Connection") != "close") return;
      response.headers.erase("Connection");
      response.headers.erase("Keep-Alive");
      response.set_header("Connection", "close");
    });
    const std::string path(http_path);
    http.Post(path, [this](const httplib::Request& request, httplib::Response& response,
                           const httplib::ContentReader& reader) {
      std::string body;
      const bool read = reader([&body](const char* data, std::size_t length) {
        if (body.size() + length > max_body_bytes) return false;
        body.append(data, length);
        return true;
      });
      if (!read) {
        response.status = 413;
        response.set_header("Connection", "close");
        return;
      }
      post(request, response, body);
    });
    http.Delete(path, [this](const httplib::Request& request, httplib::Response& response) {
      end_session(request, response);
    });
  }

  void finish(std::expected<void, std::string> result) {
    {
      const std::lock_guard lock(sessions_mutex);
      sessions.clear();
    }
    const std::lock_guard lock(done_mutex);
    outcome = std::move(result);
    done = true;
    done_changed.notify_all();
  }
};

std::expected<HttpServer, std::string> HttpServer::bind_with_token(std::uint16_t port,
                                                                   std::string token,
                                                                   McpServer server,
                                                                   http::WaitLimits limits) {
  if (!is_hex_token(token)) return std::unexpected(std::string(invalid_token));
  auto state = std::make_shared<State>(std::move(server), std::move(token), limits);
  state->configure();
  errno = 0;
  int bound = port;
  if (port == 0) {
    bound = state->http.bind_to_any_port(std::string(loopback));
  } else if (!state->http.bind_to_port(std::string(loopback), port)) {
    bound = -1;
  }
  if (bound <= 0) {
    const int cause = errno;
    return std::unexpected(cause != 0 ? std::generic_category().message(cause)
                                      : std::string("The MCP port could not be bound."));
  }
  state->http.widen_accept_queue();
  state->port = static_cast<std::uint16_t>(bound);
  state->address = std::string(loopback) + ":" + std::to_string(bound);
  return HttpServer(std::move(state));
}

std::string HttpServer::new_token() {
  std::string token;
  for (int i = 0; i < 2; ++i)
    std::ranges::copy_if(store::random_uuid(), std::back_inserter(token),
                         [](char c) { return c != '-'; });
  return token;
}

HttpServer::HttpServer(std::shared_ptr<State> state) : state_(std::move(state)) {}
HttpServer::HttpServer(HttpServer&&) noexcept = default;
HttpServer& HttpServer::operator=(HttpServer&&) noexcept = default;

HttpServer::~HttpServer() {
  if (state_) static_cast<void>(stop());
}

const std::string& HttpServer::address() const { return state_->address; }

std::string HttpServer::url() const { return "http://" + state_->address + std::string(http_path); }

void HttpServer::start() {
  // A client that goes away mid-answer must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  State& state = *state_;
  // The thread holds the state too, so an abandoned server can end on its own.
  state.thread = std::thread([keep = state_] {
    const bool served = keep->http.serve(keep->limits, [state = keep.get()](std::string_view head) {
      return state->gather_for(head);
    });
    keep->finish(served ? std::expected<void, std::string>{}
                        : std::unexpected(std::string("The MCP listener failed.")));
  });
  // A shutdown is only heard once the server runs.
  while (!state.http.is_running()) {
    {
      const std::lock_guard lock(state.done_mutex);
      if (state.done) return;
    }
    std::this_thread::yield();
  }
}

void HttpServer::shutdown() { state_->http.stop(); }

std::optional<std::expected<void, std::string>> HttpServer::wait_for(
    std::chrono::milliseconds limit) {
  State& state = *state_;
  if (!state.thread.joinable()) return std::expected<void, std::string>{};
  {
    std::unique_lock lock(state.done_mutex);
    if (!state.done_changed.wait_for(lock, limit, [&state] { return state.done; }))
      return std::nullopt;
  }
  state.thread.join();
  return std::move(state.outcome);
}

void HttpServer::abandon() {
  if (state_->thread.joinable()) state_->thread.detach();
}

std::optional<std::expected<void, std::string>> HttpServer::stop(std::chrono::milliseconds limit) {
  shutdown();
  auto ended = wait_for(limit);
  if (!ended) abandon();
  return ended;
}

}  // namespace kelvo::mcp
