/*
 * Exercises the HTTP server over real loopback sockets, with requests written out byte for byte.
 * The fixture binds a server to a free port for each test; helpers build the header blocks and
 * requests, and RawConnection sends them and parses the replies. A reply of status 0 stands for a
 * connection that gave no further answer, and many tests use it to show that the server closed or
 * that bytes behind a refusal were not served. Several tests depend on real time, so their limits
 * carry some slack on either side.
 */
#include "mcp/http.hpp"

#include "mcp/http_waiter.hpp"
#include "mcp/testing/fixture.hpp"
#include "store/testing/peer_wait.hpp"
#include "store/testing/temp_dir.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kelvo::mcp {
namespace {

// One parsed response. A default one, with status 0, means that no complete head arrived.
struct Reply {
  int status = 0;
  std::multimap<std::string, std::string> headers;  // names in lower case
  std::string body;

  // Gives an empty string for a missing field, so a test that must tell missing from empty has to
  // look in `headers`. For a repeated field it gives one of the values; count them in the multimap
  // instead.
  [[nodiscard]] std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

// One TCP connection that speaks HTTP/1.1 byte for byte, so the tests can
// send what no HTTP client library would.
class RawConnection {
 public:
  // A failed connect is only recorded, because a constructor cannot use the ASSERT macros; tests
  // ask connected().
  explicit RawConnection(std::uint16_t port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ =
        ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  // The destructor closes the descriptor, so a copy would close it twice. Tests that keep many
  // connections hold them through unique_ptr.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection() { ::close(socket_); }

  [[nodiscard]] bool connected() const { return connected_; }

  // Whether the server has sent something or closed its side, waiting at
  // most `limit` for it.
  [[nodiscard]] bool readable_within(std::chrono::milliseconds limit) {
    pollfd polled{.fd = socket_, .events = POLLIN, .revents = 0};
    // Bytes already taken into buffer_ are invisible to poll, so they are looked at first. A
    // closed connection also counts as readable.
    return !buffer_.empty() || ::poll(&polled, 1, static_cast<int>(limit.count())) > 0;
  }

  // Whether the server has closed its side, waiting at most `limit` for it.
  [[nodiscard]] bool closed_within(std::chrono::milliseconds limit) {
    pollfd polled{.fd = socket_, .events = POLLIN, .revents = 0};
    if (::poll(&polled, 1, static_cast<int>(limit.count())) <= 0) return false;
    char byte = 0;
    // An orderly close reads as 0 and a reset as -1. If the server sent data instead, one byte of
    // it is taken from the socket and lost to receive(), so call this only where no further answer
    // is to be parsed.
    return ::recv(socket_, &byte, 1, MSG_DONTWAIT) <= 0;
  }

  // Whether every byte was sent before the connection failed.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
      // closed connection into an error return; without it SIGPIPE would end the whole test
      // program.
      const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // The next response, its body read by its Content-Length; status 0 when
  // the connection closed first or the server fell silent.
  Reply receive() {
    Reply reply;
    std::size_t header_end;
    // buffer_ may already hold this head, or several replies, from an earlier read; the socket is
    // read only while no complete head is there.
    while ((header_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!fill()) return reply;
    }
    const std::string head = buffer_.substr(0, header_end);
    buffer_.erase(0, header_end + 4);
    // "HTTP/1.1 " is 9 characters, so the three digits of the status start at index 9.
    reply.status = std::stoi(head.substr(9, 3));
    std::size_t line = head.find("\r\n");
    // A head that is only a status line, such as "100 Continue", has no line break left here: the
    // loop is skipped, the size below is 0, and the next receive() gives the final answer.
    while (line != std::string::npos) {
      const std::size_t next = head.find("\r\n", line + 2);
      const std::string text =
          head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
      const std::size_t colon = text.find(':');
      std::string name = text.substr(0, colon);
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // The value starts after the colon and the one space behind it.
      reply.headers.emplace(name, text.substr(colon + 2));
      line = next;
    }
    const auto length = reply.headers.find("content-length");
    const std::size_t size = length == reply.headers.end() ? 0 : std::stoul(length->second);
    while (buffer_.size() < size) {
      // A connection cut in the middle of a body leaves a reply with its status, its headers and a
      // body shorter than its Content-Length. The test of clients that do not read relies on this.
      if (!fill()) break;
    }
    reply.body = buffer_.substr(0, size);
    // Keeps what follows the body, which is the start of the next reply when requests were
    // pipelined.
    buffer_.erase(0, size);
    return reply;
  }

 private:
  // Adds one read's worth of bytes to buffer_; false when the read brought none, be it the end of
  // the connection, an error or the deadline.
  bool fill() {
    char chunk[65536];
    const ssize_t got =
        store::testing::read_by(socket_, chunk, store::testing::patience_deadline());
    if (got <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  int socket_;
  bool connected_ = false;
  std::string buffer_;
};

constexpr std::string_view token =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

// A POST always gets a Content-Length, even for an empty body, while a GET or DELETE without a
// body gets none. A case that passes its own Content-Length in `headers` therefore sends two, and
// several cases below are built on that.
std::string request(std::string_view method, std::string_view headers, std::string_view body = {}) {
  std::string text = std::string(method) + " /mcp HTTP/1.1\r\n" + std::string(headers);
  if (!body.empty() || method == "POST")
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + std::string(body);
}

// The digits of a chunk's size line, lower case and without leading zeros: 1000 gives "3e8".
// Sixteen digits hold any 64-bit size.
std::string hex(std::size_t number) {
  std::array<char, 16> digits{};
  return {digits.data(), std::to_chars(digits.begin(), digits.end(), number, 16).ptr};
}

// Starts a fresh server for each test. server_ is declared after dir_ and so is destroyed first:
// serving has been stopped before the directory with its data goes away.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto served = testing::serve_fixture(dir_.path() / "film", McpScope::Edit);
    ASSERT_TRUE(served) << store::to_string(served.error());
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    // limits() is virtual and may be called here because SetUp runs after construction; from a
    // constructor the override of a derived fixture would not be used.
    auto bound = HttpServer::bind_with_token(0, std::string(token), std::move(*served), limits());
    ASSERT_TRUE(bound) << bound.error();
    server_.emplace(std::move(*bound));
    server_->start();
    const std::string& address = server_->address();
    port_ = static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
  }

  [[nodiscard]] std::string host() const { return "Host: " + server_->address() + "\r\n"; }
  [[nodiscard]] std::string authorized() const {
    return host() + "Authorization: Bearer " + std::string(token) + "\r\n";
  }
  // The header block of a POST that passes every header check; tests add the one field they are
  // about. Each of these helpers ends its last line with CR LF, which lets them be joined freely.
  [[nodiscard]] std::string mcp_post() const {
    return authorized() +
           "Content-Type: application/json\r\nAccept: application/json, text/event-stream\r\n";
  }

  // Overridden by fixtures that need other deadlines than the defaults.
  [[nodiscard]] virtual http::WaitLimits limits() const { return {}; }

  // Sends `bytes` on a connection of its own and gives the first reply; the connection closes on
  // return, so later replies are not seen. The result of send is ignored, since the server may
  // refuse before it has taken everything.
  Reply once(const std::string& bytes) {
    RawConnection connection(port_);
    EXPECT_TRUE(connection.connected());
    connection.send(bytes);
    return connection.receive();
  }

  store::testing::TempDir dir_;
  std::optional<HttpServer> server_;
  std::uint16_t port_ = 0;
};

// A complete and valid initialize call, 148 bytes long. As it needs no session, it doubles as the
// plain request that shows a server or connection still answers.
constexpr std::string_view initialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
    R"("capabilities":{},"clientInfo":{"name":"raw","version":"1"}}})";

TEST_F(HttpTest, EveryRequestWithoutExactlyTheOneRightBearerIsUnauthorized) {
  const std::string right = "Authorization: Bearer " + std::string(token) + "\r\n";
  const std::string other_scope(64, 'f');
  const std::string cases[] = {
      "",
      "Authorization: bearer " + std::string(token) + "\r\n",
      "Authorization: Bearer " + std::string(token) +
          "0\r\n",  // trailing white space is not part of a value
      "Authorization: Bearer " + std::string(token).substr(1) + "\r\n",
      "Authorization: Bearer " + other_scope + "\r\n",
      "Authorization: Bearer\r\n",
      "Authorization: Basic " + std::string(token) + "\r\n",
      right + right,
  };
  // Host, path and body are right in every case, so only the Authorization field can cause the
  // 401. The near misses include 65 and 63 digits, the scheme in lower case, and the right value
  // sent twice.
  for (const std::string& authorization : cases) {
    const Reply reply = once(request("POST", host() + authorization, initialize));
    EXPECT_EQ(reply.status, 401) << authorization;
    EXPECT_EQ(reply.header("www-authenticate"), "Bearer") << authorization;
    EXPECT_EQ(reply.body, "") << authorization;
  }
}

TEST_F(HttpTest, AnOversizeBodyIsRefusedAfterTheBearerAndBeforeItIsRead) {
  // One byte over the cap, 4194305, is declared and no body follows. An answer can then only come
  // from the declared length; a server waiting for the body would leave receive() without a reply.
  const std::string oversize = "Content-Length: " + std::to_string(max_body_bytes + 1) + "\r\n";
  RawConnection stranger(port_);
  stranger.send("POST /mcp HTTP/1.1\r\n" + host() + oversize + "\r\n");
  // The same head without a token gives 401 and not 413, which pins the order of the two checks.
  EXPECT_EQ(stranger.receive().status, 401);

  RawConnection client(port_);
  client.send("POST /mcp HTTP/1.1\r\n" + mcp_post() + oversize + "\r\n");
  const Reply reply = client.receive();
  EXPECT_EQ(reply.status, 413);
  EXPECT_EQ(reply.body, "");

  // A client asking leave to send its body gets the refusal instead.
  const std::string expect = "Expect: 100-continue\r\n";
  RawConnection waiting_stranger(port_);
  waiting_stranger.send("POST /mcp HTTP/1.1\r\n" + host() + expect + "Content-Length: 2\r\n\r\n");
  EXPECT_EQ(waiting_stranger.receive().status, 401);
  RawConnection waiting(port_);
  waiting.send("POST /mcp HTTP/1.1\r\n" + mcp_post() + expect + oversize + "\r\n");
  EXPECT_EQ(waiting.receive().status, 413);
  RawConnection invited(port_);
  invited.send("POST /mcp HTTP/1.1\r\n" + mcp_post() + expect +
               "Content-Length: " + std::to_string(initialize.size()) + "\r\n\r\n");
  // The interim reply carries no body and leaves the connection open; the final one follows on the
  // same connection once the body is sent.
  EXPECT_EQ(invited.receive().status, 100);
  invited.send(initialize);
  EXPECT_EQ(invited.receive().status, 200);
}

TEST_F(HttpTest, HostAndOriginRulesAnswerWithTheirTexts) {
  const std::string bearer = "Authorization: Bearer " + std::string(token) + "\r\n";
  const std::string port = std::to_string(port_);
  struct Case {
    std::string headers;
    int status;
    std::string_view text;
  };
  // The token is right throughout, so the answers come from the Host and Origin rules. localhost,
  // [::1] and an address without its port are well formed but are not the bound address, hence 403
  // and not 400. Even the server's own origin is refused.
  const Case cases[] = {
      {bearer, 400, "Bad Request: missing Host header"},
      {bearer + "Host: 127.0.0.1:\x80" + port + "\r\n", 400,
       "Bad Request: Invalid Host header encoding"},
      {bearer + "Host: 127.0.0.1:port\r\n", 400, "Bad Request: Invalid Host header"},
      {bearer + "Host: 127.0.0.1 " + port + "\r\n", 400, "Bad Request: Invalid Host header"},
      {bearer + "Host: localhost:" + port + "\r\n", 403, "Forbidden: Host header is not allowed"},
      {bearer + "Host: 127.0.0.1\r\n", 403, "Forbidden: Host header is not allowed"},
      {bearer + "Host: [::1]:" + port + "\r\n", 403, "Forbidden: Host header is not allowed"},
      {authorized() + "Origin: http://127.0.0.1:" + port + "\r\n", 403,
       "Forbidden: Origin header is not allowed"},
      {authorized() + "Origin: null\r\n", 403, "Forbidden: Invalid Origin header"},
      {authorized() + "Origin: http://\xC3\xA9t\xC3\xA9\r\n", 403,
       "Forbidden: Invalid Origin header encoding"},
  };
  for (const Case& c : cases) {
    const Reply reply = once(request("POST", c.headers, initialize));
    EXPECT_EQ(reply.status, c.status) << c.headers;
    EXPECT_EQ(reply.body, c.text) << c.headers;
  }
  // With a good Host and no Origin the request gets past these rules: GET is then refused for its
  // method, and another path with 404.
  EXPECT_EQ(once(request("GET", authorized())).status, 405);
  EXPECT_EQ(once("POST /other HTTP/1.1\r\n" + mcp_post() + "Content-Length: 2\r\n\r\n{}").status,
            404);
}

TEST_F(HttpTest, HeaderValuesAreReadWholeAsSentAndRefusedWhenTheyCouldEndEarly) {
  using namespace std::string_literals;
  // The literals that hold a NUL carry the s suffix, because a plain literal would be cut at the
  // NUL on conversion and the case would send a harmless value.
  const std::string bearer = "Authorization: Bearer " + std::string(token);
  const std::string host_line = "Host: 127.0.0.1:" + std::to_string(port_);
  const std::string length = "Content-Length: " + std::to_string(initialize.size()) + "\r\n";
  struct Case {
    std::string headers;
    int status;
    std::string_view text;
  };
  // Both cases that add a Content-Length send it beside the one `request` writes, so "1" stands
  // against "148". In the same way authorized() + host() sends Host twice. The cases with an empty
  // text and status 400 are those whose head is refused before the bearer is looked at.
  const Case cases[] = {
      // The bearer check comes first and reads the value whole.
      {host() + bearer + "\0junk\r\n"s, 401, ""},
      {host() + bearer + "%00junk\r\n", 401, ""},
      {host_line + "\0.evil.example\r\n"s, 401, ""},
      {host() + "Content-Length: 1\r\n", 401, ""},
      // With the right token, a value that could end early is refused.
      {bearer + "\r\n" + host_line + "\0.evil.example\r\n"s, 400,
       "Bad Request: Invalid header value"},
      {authorized() + "X-Note: one\rtwo\r\n", 400, "Bad Request: Invalid header value"},
      {authorized() + "X-Note: one\ntwo\r\n", 400, "Bad Request: Invalid header value"},
      // Values are not percent-decoded.
      {bearer + "\r\n" + host_line + "%00.evil.example\r\n", 400,
       "Bad Request: Invalid Host header"},
      {authorized() + host(), 400, "Bad Request: Invalid Host header"},
      {authorized() + "Content-Length: 1\r\n", 400, "Bad Request: Invalid Content-Length header"},
      {authorized() + "Content-Length: +1\r\n", 400, "Bad Request: Invalid Content-Length header"},
      {authorized() + "Origin:\r\n", 403, "Forbidden: Invalid Origin header"},
      {authorized() + "Origin:   \r\n", 403, "Forbidden: Invalid Origin header"},
      // A line that is no field line is refused before any rule: white space
      // before the colon, a folded field, a line without a colon.
      {authorized() + "Origin : http://a.example\r\n", 400, ""},
      {authorized() + "Origin\t: http://a.example\r\n", 400, ""},
      {host() + "Authorization : Bearer " + std::string(token) + "\r\n", 400, ""},
      {authorized() + "X-Note: one\r\n two\r\n", 400, ""},
      {authorized() + "X-Note: one\r\n\ttwo\r\n", 400, ""},
      {" X-Note: one\r\n" + authorized(), 400, ""},
      {authorized() + "X-Note\r\n", 400, ""},
  };
  for (const Case& c : cases) {
    const Reply reply = once(request("POST", c.headers, initialize));
    EXPECT_EQ(reply.status, c.status) << c.headers;
    EXPECT_EQ(reply.body, c.text) << c.headers;
  }
  // The same length given twice is one length.
  EXPECT_EQ(once(request("POST", mcp_post() + length, initialize)).status, 200);
}

TEST_F(HttpTest, PipelinedRequestsAreEachAnsweredAndAnUnreadBodyEndsTheConnection) {
  RawConnection pipelined(port_);
  // Both requests go out in one piece, so the bytes of the second are likely to arrive with the
  // first; it is answered only if what the first leaves unread is kept.
  pipelined.send(request("POST", mcp_post(), initialize) + request("POST", mcp_post(), initialize));
  EXPECT_EQ(pipelined.receive().status, 200);
  EXPECT_EQ(pipelined.receive().status, 200);

  // Refused before its body is read: that body must not be read as a request.
  RawConnection refused(port_);
  // The body here is itself a request line and a blank line. Read as a request it would draw an
  // answer of its own; the status 0 below shows that it did not.
  refused.send(
      request("POST", authorized() + "Origin: http://a.example\r\n", "POST /mcp HTTP/1.1\r\n\r\n"));
  EXPECT_EQ(refused.receive().status, 403);
  EXPECT_EQ(refused.receive().status, 0);

  // An answer saying "Connection: close" ends the connection even after a
  // request without a body; one that does not keeps it.
  struct Case {
    std::string first;
    int status;
    bool closes;
  };
  // The first three are refused before the protocol rules and close; a wrong path or method on an
  // otherwise good request without a body leaves the connection usable.
  const Case cases[] = {
      {request("GET", host()), 401, true},
      {request("GET", authorized() + "X-Note: one\rtwo\r\n"), 400, true},
      {request("GET", authorized() + "Content-Length: 1\r\nContent-Length: 2\r\n"), 400, true},
      {"GET /other HTTP/1.1\r\n" + authorized() + "\r\n", 404, false},
      {request("GET", authorized()), 405, false},
  };
  for (const Case& c : cases) {
    RawConnection client(port_);
    // A valid request follows each first one in the same send, so its reply tells the two outcomes
    // apart: 200 when the connection was kept, status 0 when it was closed.
    client.send(c.first + request("POST", mcp_post(), initialize));
    const Reply first = client.receive();
    EXPECT_EQ(first.status, c.status) << c.first;
    EXPECT_EQ(first.header("connection") == "close", c.closes) << c.first;
    EXPECT_EQ(client.receive().status, c.closes ? 0 : 200) << c.first;
  }
}

// "close" anywhere in any Connection field, in any case, ends the
// connection after the answer, and the answer says so once; the request
// pipelined behind it is never served. A refusal closes whatever was asked.
TEST_F(HttpTest, ACloseOptionInAnyConnectionFieldEndsTheConnectionAndTheAnswerSaysSo) {
  // `fields` is added to a good request; with `bearer` false the token is left out, and the
  // connection must close even when no close was asked for, as in the last case.
  struct Case {
    std::string_view fields;
    bool closes;
    bool bearer = true;
  };
  constexpr Case cases[] = {
      {"Connection: close\r\n", true},
      {"Connection: Close\r\n", true},
      {"Connection: CLOSE\r\n", true},
      {"Connection: keep-alive, close\r\n", true},
      {"Connection: close, keep-alive\r\n", true},
      {"Connection: te, close\r\n", true},
      {"Connection: te,\tclose \r\n", true},
      {"Connection: keep-alive\r\nConnection: close\r\n", true},
      {"", false},
      {"Connection: keep-alive\r\n", false},
      {"Connection: closed, enclose\r\n", false},  // other options that only contain it
      {"Connection: Close\r\n", true, false},
      {"", true, false},
  };
  for (const Case& c : cases) {
    RawConnection client(port_);
    client.send(
        request("POST", (c.bearer ? mcp_post() : host()) + std::string(c.fields), initialize) +
        request("POST", mcp_post(), initialize));
    const Reply first = client.receive();
    EXPECT_EQ(first.status, c.bearer ? 200 : 401) << c.fields;
    EXPECT_EQ(first.header("connection") == "close", c.closes) << c.fields;
    // The two counts must add up to 1: either one Connection field or one Keep-Alive field. A
    // close written twice would give 2, as would a close beside a Keep-Alive.
    EXPECT_EQ(first.headers.count("connection") + first.headers.count("keep-alive"), 1)
        << c.fields << ": close once, or how long the connection stays";
    EXPECT_EQ(client.receive().status, c.closes ? 0 : 200) << c.fields;
  }
}

// Opens 64 connections that have sent a single byte of a head, then measures how long a complete
// request takes beside them.
TEST_F(HttpTest, SlowHeadsNeitherHoldBackOtherClientsNorStayOpen) {
  constexpr std::size_t slow_count = 64;
  const auto head_limit = http::WaitLimits{}.request;
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (std::size_t i = 0; i < slow_count; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("P");
  }
  const auto asked = std::chrono::steady_clock::now();
  const Reply answered = once(request("POST", mcp_post(), initialize));
  const auto waited = std::chrono::steady_clock::now() - asked;
  EXPECT_EQ(answered.status, 200);
  EXPECT_LT(waited, std::chrono::seconds(1))
      << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";

  // Each slow client goes on sending a byte every quarter second; the server
  // closes every one of them once its head is overdue.
  const auto until = asked + head_limit + std::chrono::seconds(2);
  // Each round drops the connections the server has closed, then waits up to 250 ms on the first
  // one left. If that is still open, all the rest get another byte, so none of them is closed for
  // being silent; only the limit on the head can end them.
  while (!slow.empty() && std::chrono::steady_clock::now() < until) {
    std::erase_if(slow, [](const auto& connection) {
      return connection->closed_within(std::chrono::milliseconds(0));
    });
    if (!slow.empty() && !slow.front()->closed_within(std::chrono::milliseconds(250))) {
      for (const auto& connection : slow) connection->send("O");
    }
  }
  EXPECT_TRUE(slow.empty()) << slow.size() << " slow heads still open";
  // They must not be closed early either. `asked` is read after the slow clients connected, so
  // their time began a little before it; the 100 ms make up for that.
  EXPECT_GE(std::chrono::steady_clock::now() - asked, head_limit - std::chrono::milliseconds(100));
}

// A server whose whole-request deadline is short enough to watch pass.
class HttpDeadlineTest : public HttpTest {
 protected:
  static constexpr std::chrono::milliseconds request_limit{1500};
  // A whole number of seconds, because the Keep-Alive field counts in seconds and its test expects
  // "timeout=2". It is also longer than request_limit, so the two can be told apart.
  static constexpr std::chrono::milliseconds idle_limit{2000};
  static constexpr std::chrono::milliseconds answer_limit{1500};
  [[nodiscard]] http::WaitLimits limits() const override {
    // Limits not named here keep their defaults, the number of workers among them.
    return {.idle = idle_limit, .request = request_limit, .answer = answer_limit};
  }
};

// Holds 256 unfinished requests open at once, 64 each of four kinds, and checks that a complete
// request is served meanwhile and that every unfinished one is cut off at the deadline.
TEST_F(HttpDeadlineTest, SlowBodiesNeitherHoldBackOtherClientsNorOutliveTheDeadline) {
  constexpr std::size_t per_kind = 64;
  using Clock = std::chrono::steady_clock;
  const std::string head = "POST /mcp HTTP/1.1\r\n" + mcp_post();
  const std::string leave = "Expect: 100-continue\r\n";
  struct Kind {
    std::string sent;
    bool invited;   // answered "100 Continue" first
    bool trickles;  // goes on sending a byte every half second
  };
  // A declared length of 1000 and a chunk size of 3e8 (also 1000) are followed by one byte of
  // data. A space now and then does not complete them before the deadline, so time alone decides.
  // The other two kinds send no body byte even after they were told to go on.
  const Kind kinds[] = {
      {head + "Content-Length: 1000\r\n\r\n{", false, true},
      {head + "Transfer-Encoding: chunked\r\n\r\n3e8\r\n{", false, true},
      {head + leave + "Content-Length: 1000\r\n\r\n", true, false},
      {head + leave + "Transfer-Encoding: chunked\r\n\r\n", true, false},
  };
  // Taken before the first connection, so no client's deadline can fall before started +
  // request_limit.
  const auto started = Clock::now();
  struct Slow {
    std::unique_ptr<RawConnection> connection;
    bool trickles;
  };
  std::vector<Slow> slow;
  for (const Kind& kind : kinds) {
    for (std::size_t i = 0; i < per_kind; ++i) {
      slow.push_back({std::make_unique<RawConnection>(port_), kind.trickles});
      ASSERT_TRUE(slow.back().connection->connected());
      slow.back().connection->send(kind.sent);
    }
  }
  for (std::size_t i = 0; i < slow.size(); ++i) {
    // The clients stand in the order of their kinds, 64 to each: client 130 gives 130 / 64 = 2,
    // the third kind, which asked for leave. Reading the 100 here also empties the buffer, so that
    // later any readable byte means the refusal.
    if (kinds[i / per_kind].invited) {
      EXPECT_EQ(slow[i].connection->receive().status, 100) << i;
    }
  }
  const auto asked = Clock::now();
  const Reply answered = once(request("POST", mcp_post(), initialize));
  EXPECT_EQ(answered.status, 200);
  // The time is only recorded. What is checked is the loop below: no slow client had been answered
  // by then, so the request was served while all of them were still waiting.
  RecordProperty(
      "answered_ms",
      static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count()));
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_FALSE(slow[i].connection->readable_within(std::chrono::milliseconds(0)))
        << "slow client " << i << " was already answered";
  }

  // Each is answered that its body could not be read once the deadline has
  // passed, then closed.
  std::size_t cut_off = 0;
  // Starts from whichever is later, the deadline or now, so a slow machine that spent long on
  // connecting still gets three full seconds to see the refusals.
  const auto watch_until =
      std::max(started + request_limit, Clock::now()) + std::chrono::seconds(3);
  while (!slow.empty() && Clock::now() < watch_until) {
    std::erase_if(slow, [&](const Slow& client) {
      if (!client.connection->readable_within(std::chrono::milliseconds(0))) return false;
      // A refusal before the deadline would be a failure too; 50 ms are allowed for timing.
      EXPECT_GE(Clock::now() - started, request_limit - std::chrono::milliseconds(50));
      const Reply refused = client.connection->receive();
      // A body that did not arrive in time is answered like one that is too large.
      EXPECT_EQ(refused.status, 413);
      EXPECT_EQ(refused.header("connection"), "close");
      EXPECT_EQ(client.connection->receive().status, 0) << "closed after the answer";
      ++cut_off;
      return true;
    });
    // Waits up to half a second on the first client left; when it stays quiet, the clients of the
    // trickling kinds send one more byte.
    if (!slow.empty() &&
        !slow.front().connection->readable_within(std::chrono::milliseconds(500))) {
      for (const Slow& client : slow) {
        if (client.trickles) client.connection->send(" ");
      }
    }
  }
  // A client still unanswered when the watch ended is missing from the count, so this also fails
  // if a connection was left hanging.
  EXPECT_EQ(cut_off, std::size(kinds) * per_kind);
}

TEST_F(HttpTest, AChunkedBodyArrivingSlowlyWithinTheDeadlineIsServed) {
  const std::string chunked = "Transfer-Encoding: chunked\r\n";
  const std::string body(initialize);
  const std::size_t half = body.size() / 2;
  // Runs once with the body following straight on and once with it held back until the server
  // gives leave.
  for (const bool asks_leave : {false, true}) {
    RawConnection client(port_);
    client.send("POST /mcp HTTP/1.1\r\n" + mcp_post() + chunked +
                (asks_leave ? "Expect: 100-continue\r\n" : "") + "\r\n");
    if (asks_leave) {
      EXPECT_EQ(client.receive().status, 100);
    }
    // The cuts fall at awkward places: after a size line with an extension, after a whole chunk, 7
    // bytes into the second chunk's data, and between the last size line and the closing blank
    // line. With 148 bytes, both chunks are 74 long, "4a".
    const std::string pieces[] = {
        hex(half) + ";part=1\r\n",
        body.substr(0, half) + "\r\n",
        hex(body.size() - half) + "\r\n" + body.substr(half, 7),
        body.substr(half + 7) + "\r\n0\r\n",
        "\r\n",
    };
    for (const std::string& piece : pieces) {
      // Five pieces 200 ms apart take about a second. Before each one the server must still be
      // silent, as the body is not whole until the last.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_FALSE(client.readable_within(std::chrono::milliseconds(0))) << asks_leave;
      client.send(piece);
    }
    const Reply reply = client.receive();
    EXPECT_EQ(reply.status, 200) << asks_leave << " " << reply.body;
    EXPECT_NE(reply.body.find(R"("protocolVersion":"2025-06-18")"), std::string::npos);
    EXPECT_EQ(reply.header("mcp-session-id").size(), 36U);
  }
}

TEST_F(HttpTest, BodiesAreFramedAsHttpAllowsOrRefusedForWhatIsWrongWithThem) {
  const std::string post = "POST /mcp HTTP/1.1\r\n" + mcp_post();
  const std::string chunked = "Transfer-Encoding: chunked\r\n";
  const std::string body(initialize);
  // One chunk with the entire body: the size line "94" for 148 bytes, the data and its line break.
  const std::string chunk = hex(body.size()) + "\r\n" + body + "\r\n";
  const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
  struct Case {
    std::string bytes;
    int status;
  };
  // Declaring two bytes too few leaves "}}" where the line break should be, hence 400. For 413 one
  // case declares a chunk over the cap, and another declares 148 bytes and then the full cap, too
  // much only in sum. Stacked codings are 501 if chunked comes last, since the end of the body can
  // then be found, and 400 otherwise.
  const Case cases[] = {
      {post + chunked + "\r\n" + chunk + "0\r\nX-Checksum: 1\r\nX-Note: two\r\n\r\n", 200},
      {post + "Transfer-Encoding: Chunked\r\n\r\n" + hex(body.size()) + ";x=y\r\n" + body +
           "\r\n0;end\r\nX-Checksum:\r\n\r\n",
       200},
      {post + chunked + "\r\nzz\r\n" + body + "\r\n0\r\n\r\n", 400},
      {post + chunked + "\r\n" + hex(body.size() - 2) + "\r\n" + body + "\r\n0\r\n\r\n", 400},
      {post + chunked + "\r\n" + chunk + "0\r\nnot a field\r\n\r\n", 400},
      {post + chunked + "\r\n" + hex(max_body_bytes + 1) + "\r\n" + body, 413},
      {post + chunked + "\r\n" + chunk + hex(max_body_bytes) + "\r\n" + body, 413},
      {post + chunked + chunked + "\r\n" + chunk + "0\r\n\r\n", 400},
      {post + chunked + "Transfer-Encoding: identity\r\n\r\n" + chunk + "0\r\n\r\n", 400},
      {post + chunked + length + "\r\n" + chunk + "0\r\n\r\n", 400},
      {post + length + chunked + "\r\n" + chunk + "0\r\n\r\n", 400},
      {post + "Transfer-Encoding: gzip\r\n\r\n" + body, 400},
      {post + "Transfer-Encoding: chunked, gzip\r\n\r\n" + chunk + "0\r\n\r\n", 400},
      {post + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunk + "0\r\n\r\n", 501},
      // Framing that HTTP/1.1 refuses to read: white space before the colon, a folded value.
      {post + "Transfer-Encoding : chunked\r\n\r\n" + chunk + "0\r\n\r\n", 400},
      {post + "Transfer-Encoding: gzip,\r\n chunked\r\n\r\n" + chunk + "0\r\n\r\n", 400},
      {post + "Content-Length :" + std::to_string(body.size()) + "\r\n\r\n" + body, 400},
      // The bearer check still comes first.
      {"POST /mcp HTTP/1.1\r\n" + host() + chunked + chunked + "\r\n" + chunk + "0\r\n\r\n", 401},
  };
  for (const Case& c : cases) {
    const Reply reply = once(c.bytes);
    EXPECT_EQ(reply.status, c.status) << c.bytes.substr(0, 400);
    if (c.status != 200) {
      // Once framing is refused, nothing tells where this body ends and a next request begins, so
      // the connection has to end with the answer.
      EXPECT_EQ(reply.header("connection"), "close") << c.bytes.substr(0, 400);
    }
  }

  // A chunked request read to its end keeps its connection for the next.
  RawConnection pipelined(port_);
  pipelined.send(post + chunked + "\r\n" + chunk + "0\r\n\r\n" + request("POST", mcp_post(), body));
  EXPECT_EQ(pipelined.receive().status, 200);
  EXPECT_EQ(pipelined.receive().status, 200);

  // A body that a reader ignoring the spaced name would take for the next
  // request is never served as one.
  const std::string inner = request("POST", mcp_post(), body);
  RawConnection smuggler(port_);
  smuggler.send(post + "Transfer-Encoding : chunked\r\n\r\n" + hex(inner.size()) + "\r\n" + inner +
                "\r\n0\r\n\r\n");
  EXPECT_EQ(smuggler.receive().status, 400);
  EXPECT_EQ(smuggler.receive().status, 0);
}

TEST_F(HttpTest, AHeadPastTheCapIsAnsweredEveryTimeHoweverItArrives) {
  const std::size_t cap = http::WaitLimits{}.max_head_bytes;
  const std::string start = "POST /mcp HTTP/1.1\r\n" + mcp_post() +
                            "Content-Length: " + std::to_string(initialize.size()) + "\r\n";
  // Padding lines of at most 4000 bytes each, making the head `size` bytes.
  const auto head_of = [&](std::size_t size) {
    // Two bytes are kept back for the blank line that ends the head. `size` must leave room for at
    // least one padding line beyond `start`, or be exactly `start` and that blank line; anything
    // smaller would wrap the unsigned difference.
    std::string head = start;
    std::size_t left = size - head.size() - 2;
    while (left > 0) {
      std::size_t line = std::min<std::size_t>(left, 4000);
      // A padding line takes 9 bytes around its value, so a remainder under 10 could not be
      // filled. With 4005 left, a line of 4000 would leave 5; it is cut to 3995 and the last line
      // gets 10.
      if (left - line != 0 && left - line < 10) line = left - 10;
      head += "X-Pad: " + std::string(line - 9, 'p') + "\r\n";
      left -= line;
    }
    return head + "\r\n";
  };
  struct Case {
    std::size_t head;
    int status;
  };
  // A head of exactly the cap is still served, and one byte more is refused.
  const Case cases[] = {{cap - 1, 200}, {cap, 200}, {cap + 1, 431}, {4 * cap, 431}};
  // Within the cap, one long line is read like many short ones.
  const std::string long_line = "X-Long: " + std::string(cap / 2, 'l') + "\r\n";
  EXPECT_EQ(once("POST /mcp HTTP/1.1\r\n" + mcp_post() + long_line + "Content-Length: " +
                 std::to_string(initialize.size()) + "\r\n\r\n" + std::string(initialize))
                .status,
            200);
  // How the bytes are split on the way depends on timing, so one good pass proves little; every
  // combination is run four times.
  for (int round = 0; round < 4; ++round) {
    for (const Case& c : cases) {
      const std::string head = head_of(c.head);
      ASSERT_EQ(head.size(), c.head);
      const std::string bytes = head + std::string(initialize);
      // Sent whole, in pieces of 1500 bytes, and in pieces ending 100 bytes short of the cap, so
      // that a head just over the cap crosses it in its second piece.
      for (const std::size_t piece : {bytes.size(), std::size_t{1500}, cap - 100}) {
        RawConnection client(port_);
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
          // Sending must succeed even for a head that gets refused: the server has to go on taking
          // the bytes, or the client would see a broken connection instead of the 431.
          ASSERT_TRUE(client.send(std::string_view(bytes).substr(at, piece)))
              << c.head << " in pieces of " << piece;
        }
        const Reply reply = client.receive();
        EXPECT_EQ(reply.status, c.status) << c.head << " in pieces of " << piece;
        if (c.status == 431) {
          EXPECT_EQ(reply.header("connection"), "close");
        }
      }
    }
  }
}

TEST_F(HttpDeadlineTest, ClientsThatNeverReadTheirAnswersHoldNoWorkerAndAreCutOff) {
  // One person's name makes every list of people some 6 MB, more than the
  // socket buffers hold.
  const std::string name(3'000'000, 'n');
  const auto call = [&](const std::string& session, std::string_view tool,
                        const std::string& arguments) {
    // `session` is a complete header line with its line break, as session_on gives it, and
    // `arguments` is JSON text that is put in unquoted.
    return request("POST", mcp_post() + session,
                   R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":")" +
                       std::string(tool) + R"(","arguments":)" + arguments + "}}");
  };
  // Opens a session on the connection: initialize, then the initialized notification, which has no
  // answer of its own and gets 202. Gives the session's header line for later requests.
  const auto session_on = [&](RawConnection& connection) {
    connection.send(request("POST", mcp_post(), initialize));
    const Reply started = connection.receive();
    const std::string session = "Mcp-Session-Id: " + started.header("mcp-session-id") + "\r\n";
    connection.send(request("POST", mcp_post() + session,
                            R"({"jsonrpc":"2.0","method":"notifications/initialized"})"));
    EXPECT_EQ(connection.receive().status, 202);
    return session;
  };
  RawConnection writer(port_);
  const std::string session = session_on(writer);
  writer.send(
      call(session, "upsert_person", R"({"id":"pe9","changes":{"name":")" + name + R"("}})"));
  const Reply written = writer.receive();
  ASSERT_EQ(written.status, 200);
  // A failed tool call also comes back with status 200, so the body has to be looked at; without
  // the long name the lists would be short and the test would prove nothing.
  ASSERT_NE(written.body.find(R"("isError":false)"), std::string::npos) << written.body;

  // As many clients as there are workers ask for the list and do not read
  // it; half of them read it in the end, once another client was served.
  std::vector<std::unique_ptr<RawConnection>> readers;
  for (std::size_t i = 0; i < http::WaitLimits{}.workers; ++i) {
    readers.push_back(std::make_unique<RawConnection>(port_));
    // The session's own replies are read first; only the reply to list_people is left unread.
    readers.back()->send(call(session_on(*readers.back()), "list_people", "{}"));
  }
  // Waits until every answer has begun to arrive, so all of them are being sent when the next
  // client asks.
  for (const auto& reader : readers) ASSERT_TRUE(reader->readable_within(std::chrono::seconds(5)));
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(once(request("POST", mcp_post(), initialize)).status, 200);
  const std::size_t half = readers.size() / 2;
  for (std::size_t i = 0; i < half; ++i) {
    const Reply listed = readers[i]->receive();
    EXPECT_EQ(listed.status, 200) << i;
    EXPECT_EQ(listed.body.size(), std::stoul(listed.header("content-length"))) << i;
    // Over 6,000,000 bytes, which confirms that the answers were as large as the test needs.
    EXPECT_GT(listed.body.size(), 2 * name.size()) << i;
  }
  // Every answer had begun before `asked`, so half a second past the answer limit all their
  // deadlines are over.
  std::this_thread::sleep_until(asked + answer_limit + std::chrono::milliseconds(500));
  for (std::size_t i = half; i < readers.size(); ++i) {
    const Reply cut = readers[i]->receive();
    // The head was sent before the cut, so the status is still 200; only a body shorter than its
    // Content-Length shows that sending was broken off.
    EXPECT_EQ(cut.status, 200) << i;
    EXPECT_LT(cut.body.size(), std::stoul(cut.header("content-length"))) << i;
    EXPECT_EQ(readers[i]->receive().status, 0) << i;
  }
}

TEST_F(HttpDeadlineTest, RepliesAdvertiseTheIdleLimitAndKeepIdleConnectionsThatLong) {
  RawConnection client(port_);
  client.send(request("POST", mcp_post(), initialize));
  const Reply started = client.receive();
  ASSERT_EQ(started.status, 200);
  EXPECT_TRUE(started.header("keep-alive").starts_with("timeout=2,"))
      << started.header("keep-alive");
  // Still open after 1.7 s and closed within another second: the limit of 2 s is kept to from both
  // sides.
  EXPECT_FALSE(client.closed_within(idle_limit - std::chrono::milliseconds(300)));
  EXPECT_TRUE(client.closed_within(std::chrono::seconds(1)));
}

TEST_F(HttpTest, ARefusalBeforeTheBodyReachesAClientStillSendingIt) {
  constexpr std::size_t mib = std::size_t{1024} * 1024;
  const std::string wrong = host() + "Authorization: Bearer " + std::string(64, 'f') + "\r\n";
  struct Case {
    std::string headers;
    std::size_t body;
    int status;
  };
  // The bodies lie below, at and above the 4 MiB cap, and the token is checked first, so a wrong
  // one gives 401 even at 8 MiB.
  const Case cases[] = {
      {wrong, mib, 401},
      {wrong, 2 * mib, 401},
      {wrong, 4 * mib, 401},
      {wrong, 8 * mib, 401},
      {mcp_post(), max_body_bytes + 1, 413},
      {mcp_post(), 8 * mib, 413},
  };
  for (const Case& c : cases) {
    RawConnection client(port_);
    // The whole body is sent before the reply is read. If the server closed with unread bytes
    // waiting, TCP would reset the connection, and the client could fail to send or lose the
    // reply; both checks need the server to drain first.
    EXPECT_TRUE(client.send(request("POST", c.headers, std::string(c.body, ' ')))) << c.body;
    const Reply reply = client.receive();
    EXPECT_EQ(reply.status, c.status) << c.body << " bytes, " << c.headers;
    EXPECT_EQ(reply.header("connection"), "close") << c.body;
  }
}

TEST_F(HttpTest, ASessionServesItsRequestsOnOneKeptAliveConnectionUntilDeleted) {
  RawConnection client(port_);
  client.send(request("POST", mcp_post(), initialize));
  const Reply started = client.receive();
  // ASSERT, because the rest of the test needs the session this reply opens.
  ASSERT_EQ(started.status, 200) << started.body;
  EXPECT_EQ(started.header("content-type"), "text/event-stream");
  EXPECT_TRUE(started.body.starts_with("event: message\ndata: {")) << started.body;
  EXPECT_NE(started.body.find(R"("protocolVersion":"2025-06-18")"), std::string::npos);
  const std::string session = "Mcp-Session-Id: " + started.header("mcp-session-id") + "\r\n";
  ASSERT_EQ(started.header("mcp-session-id").size(), 36U);

  client.send(request("POST", mcp_post() + session,
                      R"({"jsonrpc":"2.0","method":"notifications/initialized"})"));
  EXPECT_EQ(client.receive().status, 202);
  client.send(request("POST", mcp_post() + session + "MCP-Protocol-Version: 2025-06-18\r\n",
                      R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"));
  const Reply listed = client.receive();
  EXPECT_EQ(listed.status, 200);
  EXPECT_NE(listed.body.find(R"("name":"update_daily_progress")"), std::string::npos);

  // Params given as a list are a JSON-RPC error, not an HTTP one: status 200 with code -32602 in
  // the event, and no session header, so a refused initialize leaves no session behind.
  client.send(
      request("POST", mcp_post(), R"({"jsonrpc":"2.0","id":9,"method":"initialize","params":[]})"));
  const Reply malformed = client.receive();
  EXPECT_EQ(malformed.status, 200);
  EXPECT_EQ(malformed.header("mcp-session-id"), "") << "no session for a refused initialize";
  EXPECT_NE(malformed.body.find(R"("code":-32602)"), std::string::npos) << malformed.body;

  struct Case {
    std::string headers;
    int status;
    std::string_view text;
  };
  // Each case breaks one thing and keeps the rest right. They all run on the same connection, so a
  // refusal that closed it would make the next case fail with status 0.
  const Case refused[] = {
      {mcp_post(), 400, "Bad Request: Mcp-Session-Id header is required"},
      {mcp_post() + "Mcp-Session-Id: nope\r\n", 404, "Not Found: Session not found"},
      {authorized() +
           "Content-Type: text/plain\r\nAccept: application/json, text/event-stream\r\n" + session,
       415, "Unsupported Media Type: Content-Type must be application/json"},
      {authorized() + "Content-Type: application/json\r\nAccept: application/json\r\n" + session,
       406, "Not Acceptable: Client must accept both application/json and text/event-stream"},
  };
  for (const Case& c : refused) {
    client.send(request("POST", c.headers, R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})"));
    const Reply reply = client.receive();
    EXPECT_EQ(reply.status, c.status) << c.headers;
    EXPECT_EQ(reply.body, c.text) << c.headers;
  }
  client.send(request("DELETE", authorized() + session));
  EXPECT_EQ(client.receive().status, 200);
  client.send(
      request("POST", mcp_post() + session, R"({"jsonrpc":"2.0","id":4,"method":"tools/list"})"));
  // The connection outlives its session: the deleted id is now unknown and gets the same 404 as
  // one that was never given out.
  EXPECT_EQ(client.receive().status, 404);
}

TEST_F(HttpTest, ANewSessionPastTheCapEndsTheOneUnusedLongest) {
  RawConnection client(port_);
  std::vector<std::string> sessions;
  // Runs max_sessions + 1 times, 65 in all, so the last round opens one session too many.
  for (std::size_t i = 0; i <= max_sessions; ++i) {
    client.send(request("POST", mcp_post(), initialize));
    const Reply started = client.receive();
    ASSERT_EQ(started.status, 200) << i;
    sessions.push_back("Mcp-Session-Id: " + started.header("mcp-session-id") + "\r\n");
    // After this ping session 0 has been used more recently than session 1.
    if (i == 1) {
      // The first session is used again, so the second is the one unused longest.
      client.send(
          request("POST", mcp_post() + sessions[0], R"({"jsonrpc":"2.0","id":2,"method":"ping"})"));
      ASSERT_EQ(client.receive().status, 200);
    }
  }
  const auto ping = [&](const std::string& session) {
    client.send(
        request("POST", mcp_post() + session, R"({"jsonrpc":"2.0","id":3,"method":"ping"})"));
    return client.receive().status;
  };
  // The ended session is asked for first. A server that went by age alone would have ended session
  // 0 and kept this one.
  EXPECT_EQ(ping(sessions[1]), 404);
  EXPECT_EQ(ping(sessions[0]), 200);
  EXPECT_EQ(ping(sessions.back()), 200);
}

TEST_F(HttpTest, StopEndsIdleKeptAliveConnectionsAndFreesThePort) {
  RawConnection idle(port_);
  idle.send(request("POST", mcp_post(), initialize));
  ASSERT_EQ(idle.receive().status, 200);

  auto served = McpServer::for_path(dir_.path() / "film", McpScope::ReadOnly);
  ASSERT_TRUE(served);
  // The server object is passed as a copy, so it can be used again for the second bind below.
  const auto taken = HttpServer::bind_with_token(port_, std::string(token), *served);
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), "Address already in use");

  const auto stopped = server_->stop();
  // An empty result would mean that serving did not end within the limit; the next line then
  // checks that it ended without an error.
  ASSERT_TRUE(stopped.has_value()) << "abandoned";
  EXPECT_TRUE(*stopped);
  // Asking again after the end gives success without waiting, even with a limit of 0.
  EXPECT_EQ(server_->wait_for(std::chrono::milliseconds(0)), (std::expected<void, std::string>{}));
  EXPECT_EQ(idle.receive().status, 0);  // closed by the server
  // The client's end of `idle` is still open here, so this also shows that a connection the server
  // closed does not keep the port taken.
  auto again = HttpServer::bind_with_token(port_, std::string(token), *served);
  ASSERT_TRUE(again) << again.error();
}

// Without start() there is no serving thread, so the destructor alone has to let go of the
// listening socket.
TEST(HttpServer, AServerNeverStartedFreesItsPortWhenDropped) {
  store::testing::TempDir dir;
  auto served = testing::serve_fixture(dir.path() / "film", McpScope::ReadOnly);
  ASSERT_TRUE(served);
  std::string address;
  {
    auto bound = HttpServer::bind_with_token(0, std::string(token), *served);
    ASSERT_TRUE(bound);
    // Copied out, because address() gives a reference into the server, which is gone after this
    // block.
    address = bound->address();
  }
  const auto port = static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
  auto again = HttpServer::bind_with_token(port, std::string(token), *served);
  EXPECT_TRUE(again) << again.error();
}

TEST(HttpServer, TokensAreTwoVersionFourUuidsInLowercaseHex) {
  for (int i = 0; i < 20; ++i) {
    const std::string made = HttpServer::new_token();
    ASSERT_EQ(made.size(), 64U);
    for (const char c : made) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << made;
    // In a UUID's 32 digits the version is the one at index 12. The second UUID starts at 32,
    // which puts its version at 44.
    EXPECT_EQ(made[12], '4') << made;
    EXPECT_EQ(made[44], '4') << made;
  }
  store::testing::TempDir dir;
  auto served = testing::serve_fixture(dir.path() / "film", McpScope::ReadOnly);
  ASSERT_TRUE(served);
  // One digit too few, one too many, and the right length with a letter that is no hexadecimal
  // digit.
  for (const std::string& bad :
       {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g"}) {
    const auto bound = HttpServer::bind_with_token(0, bad, *served);
    ASSERT_FALSE(bound) << bad;
    EXPECT_EQ(bound.error(), invalid_token);
  }
  // Upper case digits are accepted as well, although new_token makes only lower case ones.
  EXPECT_TRUE(HttpServer::bind_with_token(0, std::string(64, 'A'), *served));
}

}  // namespace
}  // namespace kelvo::mcp
