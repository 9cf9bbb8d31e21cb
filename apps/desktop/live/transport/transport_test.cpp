// The transport against the fake Live service over real loopback
// connections: every sentence comes from a real exchange.
#include "desktop/live/transport/transport.hpp"

#include "desktop/live/transport/assets.hpp"
#include "desktop/live/transport/origin.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "store/assets/digest.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace kelvo::desktop::live {
namespace {

using live_fake::Delivery;
using live_fake::Fault;
using std::chrono::milliseconds;

// Each byte lies in 0x21 to 0x7E, so request_query accepts it, and the wire form checks can expect
// exactly "Bearer editor-token".
constexpr std::string_view token = "editor-token";
constexpr milliseconds bounded{10'000};  // no test waits longer for anything

std::string shown(TransportError error) { return std::string(to_string(error)); }

// Folds a result of any type into one string, so a table or an EXPECT_EQ can compare success and
// failure alike. The value itself is not looked at.
template <class T>
std::string outcome(const std::expected<T, TransportError>& result) {
  return result ? "ok" : shown(result.error());
}

// GoogleTest builds a new fixture for each test, so each starts with its own fake and an empty
// request log. Tests that expect an exact count of requests depend on that.
class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto build = build_live_origin();
    const auto local = checked_origin(fake_.origin());
    // LiveHttp::create refuses an origin the build does not trust, so in such a build the tests
    // could not get a client for the fake. Skipping in SetUp keeps the test body from running.
    if (!trusted_origin(*local, build)) GTEST_SKIP() << "this build trusts no local test host";
  }

  // With no argument the client gets the TestTransport defaults, 5 s to connect and 45 s in all; a
  // test of time-outs passes its own.
  LiveHttp http(const TestTransport& options = {}) {
    auto made = LiveHttp::create(fake_.origin(), options);
    // The streamed text is evaluated only when the expectation fails, which matters because
    // error() may not be called on a result that holds a value.
    EXPECT_TRUE(made) << shown(made.error());
    return std::move(*made);
  }

  // A GET of /v1/x answered by `fault`, read whole under `limit`.
  std::string get(const Fault& fault, std::size_t limit = 1'000) {
    // The answer is scripted before the request goes out, so it is in place when the fake receives
    // the GET.
    fake_.script("GET", "/v1/x", {fault});
    const LiveHttp live = http();
    const std::array<std::string_view, 2> segments{"v1", "x"};
    auto request = live.request_query(Method::Get, segments, token, {});
    if (!request) return shown(request.error());
    auto reply = send(std::move(*request), {});
    // A failure in building, sending or reading comes back as its sentence through the same
    // string, so one expected text also fixes the stage where sentences differ: a lost head reads
    // differently from a broken body.
    if (!reply) return shown(reply.error());
    auto bytes = read_bytes(std::move(*reply), limit, {});
    if (!bytes) return shown(bytes.error());
    return "ok " + std::to_string(bytes->size());
  }

  // Being a fixture member, the fake outlives the clients, which are locals of the test bodies, so
  // no client is left talking to a server that has gone.
  live_fake::FakeLive fake_;
};

TEST_F(Transport, ScreensTheTokenBeforeAnythingIsSent) {
  struct Case {
    std::string token;
    bool accepted;
  };
  const Case cases[] = {
      {std::string(8'192, 'a'), true},
      {"!~", true},  // both ends of the printable range
      {std::string(8'193, 'a'), false},
      {"", false},
      {"two words", false},
      {"tab\there", false},
      {"del\x7F", false},
      {"caf\xC3\xA9", false},
  };
  const LiveHttp live = http();
  const std::array<std::string_view, 1> segments{"v1"};
  for (const Case& c : cases) {
    // request_query only builds the request, so the loop can try tokens of thousands of bytes
    // without the server's header limit getting in the way.
    auto request = live.request_query(Method::Get, segments, c.token, {});
    if (!c.accepted) {
      // Prints the size and not the token, since one case is 8,193 bytes long.
      ASSERT_FALSE(request) << c.token.size() << " bytes";
      EXPECT_EQ(request.error(), TransportError::InvalidSession);
    } else {
      ASSERT_TRUE(request) << c.token.size() << " bytes";
      EXPECT_EQ(request->url.find(c.token), std::string::npos) << "the token is in the URL";
    }
  }
  // The fake's server takes header lines up to 8 KiB, so the wire form is
  // checked with the short token.
  static_cast<void>(send(*live.request_query(Method::Get, segments, "!~", {}), {}));
  // One entry in the log means that the loop above sent nothing and only the "!~" request went
  // out. It is an ASSERT because back() on an empty log would be undefined.
  ASSERT_EQ(fake_.requests().size(), 1U);
  EXPECT_EQ(fake_.requests().back().header("Authorization"), "Bearer !~");
}

TEST_F(Transport, SendsEachSegmentAsOnePathComponent) {
  struct Case {
    std::vector<std::string_view> segments;
    QueryPairs query;
    std::string_view target;
  };
  // A space becomes %20 in the path but "+" in the query, as form encoding has it. A segment that
  // already reads "%2F" has its percent sign encoded again, giving "%252F", so one decoding
  // returns the text the caller passed. "..." is an ordinary name; only "." and ".." are special.
  const Case cases[] = {
      {{"v1", "projects", "p1", "assets"}, {}, "/v1/projects/p1/assets"},  // no "?" at all
      {{"v1", "projects", "a/b c", "%2F"}, {}, "/v1/projects/a%2Fb%20c/%252F"},
      {{"v1", "p?#"},
       {{"since", "1 2"}, {"a&b", "\xC3\xA9"}},
       "/v1/p%3F%23?since=1+2&a%26b=%C3%A9"},
      {{"v1", "..."}, {}, "/v1/..."},
  };
  const LiveHttp live = http();
  for (const Case& c : cases) {
    auto request = live.request_query(Method::Get, c.segments, token, c.query);
    ASSERT_TRUE(request) << c.target;
    static_cast<void>(send(std::move(*request), {}));
    EXPECT_EQ(fake_.requests().back().target, c.target);
  }
}

TEST_F(Transport, RefusesSegmentsThatWouldNameAnotherResource) {
  const LiveHttp live = http();
  // Joined as they stand, ".." would turn /v1/projects/../assets into /v1/assets and "." would
  // turn it into /v1/projects/assets once dot segments are resolved, while an empty one would
  // leave "//" in the path.
  for (const std::string_view bad : {"", ".", ".."}) {
    const std::array<std::string_view, 4> segments{"v1", "projects", bad, "assets"};
    const auto request = live.request_query(Method::Get, segments, token, {});
    ASSERT_FALSE(request) << '"' << bad << '"';
    EXPECT_EQ(shown(request.error()), "Invalid Live project, member, or shoot day identifier.");
  }
  // The refusal comes while the request is being built, so the fake has seen nothing.
  EXPECT_TRUE(fake_.requests().empty());
}

TEST_F(Transport, MapsEveryStatusToItsSentence) {
  struct Case {
    int status;
    std::string_view result;
  };
  constexpr std::string_view other = "The Live service could not complete this request.";
  // The "{}" body gives "ok 2" and the empty one "ok 0". 400 and 422 share a sentence, while 404
  // has none of its own and reads like the 3xx and 5xx cases.
  constexpr Case cases[] = {
      {200, "ok 2"},
      {204, "ok 0"},
      {299, "ok 2"},
      {301, other},  // never followed
      {302, other},
      {304, other},
      {400, "The Live service rejected the request."},
      {422, "The Live service rejected the request."},
      {401, "The Live session has expired. Sign in again."},
      {403, "This Live session does not permit the requested action."},
      {409, "Live cannot accept changes for this project in its current state."},
      {404, other},
      {500, other},
      {503, other},
  };
  for (const Case& c : cases) {
    // The log grows through the whole loop, so each case compares with the count just before it. A
    // followed redirect would add two requests instead of one.
    const std::size_t before = fake_.requests().size();
    // Each status carries a Location, so a client that followed redirects would have somewhere to
    // go. 204 and 304 get an empty body because HTTP allows them none.
    const Fault fault{.status = c.status,
                      .headers = {{"Location", fake_.origin() + "v1/elsewhere"}},
                      .body = c.status == 204 || c.status == 304 ? "" : "{}"};
    EXPECT_EQ(get(fault), c.result) << c.status;
    EXPECT_EQ(fake_.requests().size(), before + 1) << c.status << ": a redirect was followed";
  }
}

TEST_F(Transport, WritesTheWireFormsOfEachMethod) {
  const LiveHttp live = http();
  const std::array<std::string_view, 2> segments{"v1", "x"};
  // The object lists "b" before "a", yet the expected text has "a" first: the test also pins the
  // key order of the written JSON. That text, {"a":[true,null],"b":1}, is 23 bytes, the
  // Content-Length expected below.
  const json::Value value(json::Value::Object{
      {"b", json::Value(std::uint64_t{1})}, {"a", json::Value(json::Value::Array{true, nullptr})}});
  struct Case {
    Method method;
    bool json;
    std::string_view method_name;
    std::optional<std::string> content_type;
    std::optional<std::string> content_length;
    std::string_view body;
  };
  // Without a body, POST and PUT still announce a length of 0, while GET and DELETE send no
  // Content-Length at all.
  const Case cases[] = {
      {Method::Post, true, "POST", "application/json", "23", R"({"a":[true,null],"b":1})"},
      {Method::Put, true, "PUT", "application/json", "23", R"({"a":[true,null],"b":1})"},
      {Method::Post, false, "POST", std::nullopt, "0", ""},  // no type without a body
      {Method::Put, false, "PUT", std::nullopt, "0", ""},
      {Method::Delete, false, "DELETE", std::nullopt, std::nullopt, ""},
      {Method::Get, false, "GET", std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    auto request = live.request_query(c.method, segments, token, {});
    ASSERT_TRUE(request);
    if (c.json) {
      // json_body consumes the request and returns a new one, which is moved back so that both
      // kinds of case are sent by the same line below.
      auto with = json_body(std::move(*request), value);
      ASSERT_TRUE(with);
      request = std::move(with);
    }
    static_cast<void>(send(std::move(*request), {}));
    const live_fake::Recorded sent = fake_.requests().back();
    EXPECT_EQ(sent.method, c.method_name);
    EXPECT_EQ(sent.header("Content-Type"), c.content_type) << c.method_name;
    EXPECT_EQ(sent.header("Content-Length"), c.content_length) << c.method_name;
    EXPECT_EQ(sent.body, c.body) << c.method_name;
    EXPECT_EQ(sent.header("Expect"), std::nullopt) << c.method_name;
    // With no Accept-Encoding the client asks for no compression, in keeping with limits that
    // count the bytes on the wire.
    EXPECT_EQ(sent.header("Accept-Encoding"), std::nullopt) << c.method_name;
    EXPECT_EQ(sent.header("Authorization"), "Bearer editor-token");
  }
}

TEST_F(Transport, BoundsBodiesAtTheirLimits) {
  // A JSON string of n bytes in all: n - 2 letters between the quotes.
  const auto text_of = [](std::size_t n) { return json::Value(std::string(n - 2, 'a')); };
  const LiveHttp live = http();
  const std::array<std::string_view, 1> segments{"v1"};
  auto request = live.request_query(Method::Post, segments, token, {});
  ASSERT_TRUE(request);
  // json_body takes its request by value and *request is copied here, so the same bodiless request
  // can serve both sides of the limit. The text is limit - 2 letters plus two quotes, exactly the
  // limit.
  EXPECT_EQ(outcome(json_body(*request, text_of(sync_payload_limit))), "ok");
  EXPECT_EQ(outcome(json_body(*request, text_of(sync_payload_limit + 1))),
            "Live data exceeds the sync payload limit.");

  constexpr std::string_view too_large = "Live response exceeds the sync payload limit.";
  struct Case {
    Fault fault;
    std::string_view result;
  };
  // The limit is get's default of 1,000. The ShortBody case announcing 1,001 must be refused on
  // its announcement, since reading it would end as interrupted. Chunked replies announce no
  // length, so 1,001 there is caught by counting what arrives. Ten bytes of an announced 100 stay
  // under the limit and then break off.
  const Case cases[] = {
      {{.body = std::string(1'000, 'x')}, "ok 1000"},
      {{.body = std::string(1'001, 'x')}, too_large},  // announced: refused unread
      {{.delivery = Delivery::ShortBody, .length = 1'001}, too_large},
      {{.delivery = Delivery::Chunked, .length = 1'000}, "ok 1000"},
      {{.delivery = Delivery::Chunked, .length = 1'001}, too_large},
      {{.delivery = Delivery::Chunked, .length = 1'000'000}, too_large},
      {{.body = "0123456789", .delivery = Delivery::ShortBody, .length = 100},
       "Live response was interrupted."},
      {{.delivery = Delivery::CloseBeforeHead},
       "Live could not be reached. Your local project remains available offline."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get(c.fault), c.result) << static_cast<int>(c.fault.delivery) << " " << c.fault.length
                                      << " " << c.fault.body.size();
  }
}

// A server on a loopback port that answers one request with `reply`, byte
// for byte, then closes the connection.
class RawServer {
 public:
  explicit RawServer(std::string reply) : listener_(::socket(AF_INET, SOCK_STREAM, 0)) {
    // Zeroed, so sin_port is 0 and bind lets the system pick a free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener_, 1);
    // Asks which port bind was given. getsockname overwrites the address, and the port in it is in
    // network byte order, hence the ntohs.
    socklen_t size = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // Started after listen, so a client that connects before accept runs waits in the backlog.
    // std::launch::async is needed: a deferred task would run only at the destructor's wait, and
    // the client would get no answer.
    answering_ = std::async(std::launch::async, [this, reply = std::move(reply)] {
      const int connection = ::accept(listener_, nullptr, nullptr);
      // Reached when the destructor shuts the listener down before a client came.
      if (connection < 0) return;
      // A client that neither finishes its request nor hangs up cannot hold
      // the server, and so the test, past this.
      const timeval patience{.tv_sec = 30, .tv_usec = 0};
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
      std::string request;
      std::array<char, 4'096> buffer{};
      // The head is read to its blank line before answering, because closing a socket with unread
      // input can reset the connection and lose the reply. Searching the gathered text finds a
      // terminator split across two reads.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(connection, buffer.data(), buffer.size(), 0);
        // Zero means the client hung up, and a negative value an error or the 30 s receive
        // time-out.
        if (got <= 0) break;
        request.append(buffer.data(), static_cast<std::size_t>(got));
      }
      // MSG_NOSIGNAL turns a write to a client that has gone into an error return; otherwise
      // SIGPIPE would end the whole test process.
      static_cast<void>(::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL));
      ::close(connection);
    });
  }
  // The answering task holds this object's address, so a copy would share its listener and close
  // it a second time.
  RawServer(const RawServer&) = delete;
  RawServer& operator=(const RawServer&) = delete;
  ~RawServer() {
    ::shutdown(listener_, SHUT_RDWR);  // wakes an accept that never got a client
    // The wait stands between shutdown and close so that the task is done with the descriptor
    // before its number is released, when another socket could take it.
    answering_.wait();
    ::close(listener_);
  }
  [[nodiscard]] std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_;
  std::uint16_t port_ = 0;
  std::future<void> answering_;
};

TEST_F(Transport, TrustsOnlyAContentLengthItCanRead) {
  constexpr std::string_view too_large = "Live response exceeds the sync payload limit.";
  constexpr std::string_view invalid = "Live returned an invalid response.";
  constexpr std::string_view unreachable =
      "Live could not be reached. Your local project remains available offline.";
  struct Case {
    std::string_view name;
    // Each line brings its own CRLF, so the server only has to add the blank line that ends the
    // head.
    std::string fields;  // the head's Content-Length lines
    // The large lengths sit where a careless parser would overflow. 2^63 does not fit a signed
    // 64-bit value, and 2^64 + 3 would wrap to 3, which is under the limit and would read as an
    // interrupted body instead of one too large.
    std::string_view result;
  };
  // Every reply sends the two bytes "[]" and closes, so a length that is
  // not believed would read them as a whole body.
  const Case cases[] = {
      {"exact", "Content-Length: 2\r\n", "ok 2"},
      {"blanks around", "content-length:\t 2 \r\n", "ok 2"},
      {"repeated alike", "Content-Length: 2\r\nContent-Length: 2\r\n", "ok 2"},
      {"a list alike", "Content-Length: 2, 2\r\n", "ok 2"},
      {"cut short", "Content-Length: 3\r\n", "Live response was interrupted."},
      {"over the limit", "Content-Length: 1001\r\n", too_large},
      {"2^63 - 1", "Content-Length: 9223372036854775807\r\n", too_large},
      {"2^63", "Content-Length: 9223372036854775808\r\n", too_large},
      {"2^64 + 3", "Content-Length: 18446744073709551619\r\n", too_large},
      {"thirty digits", "Content-Length: " + std::string(30, '9') + "\r\n", too_large},
      {"letters", "Content-Length: 2x\r\n", invalid},
      {"sign", "Content-Length: +2\r\n", invalid},
      // libcurl itself ends these transfers before the head is complete.
      {"negative", "Content-Length: -2\r\n", unreachable},
      {"empty", "Content-Length:\r\n", unreachable},
      {"two values", "Content-Length: 2\r\nContent-Length: 3\r\n", invalid},
      {"a list of two", "Content-Length: 2, 3\r\n", invalid},
  };
  const std::array<std::string_view, 2> segments{"v1", "x"};
  for (const Case& c : cases) {
    // A new server for each case, as one answers a single request.
    const RawServer server("HTTP/1.1 200 OK\r\nConnection: close\r\n" + c.fields + "\r\n[]");
    auto live = LiveHttp::create(server.origin(), {.total_timeout = bounded});
    ASSERT_TRUE(live) << c.name;
    auto reply = send(*live->request_query(Method::Get, segments, token, {}), {});
    // Both arms must have one type, so a failure of send is wrapped as a failed read, and one
    // comparison below covers both stages.
    auto bytes = reply ? read_bytes(std::move(*reply), 1'000, {})
                       : std::expected<store::Bytes, TransportError>(std::unexpect, reply.error());
    EXPECT_EQ(bytes ? "ok " + std::to_string(bytes->size()) : shown(bytes.error()), c.result)
        << c.name;
  }
}

TEST_F(Transport, ReadsJsonUnderTheSyncPayloadLimit) {
  const LiveHttp live = http();
  const std::array<std::string_view, 2> segments{"v1", "x"};
  const auto read_value = [&](const Fault& fault) {
    fake_.script("GET", "/v1/x", {fault});
    auto request = live.request_query(Method::Get, segments, token, {});
    auto reply = send(std::move(*request), {});
    if (!reply) return shown(reply.error());
    // The call goes through read, so the limit is the sync payload limit and not one chosen here.
    const auto value = read<std::vector<std::uint32_t>>(std::move(*reply), {});
    return value ? "ok " + std::to_string(value->size()) : shown(value.error());
  };
  EXPECT_EQ(read_value({.body = "[1,2,3]"}), "ok 3");
  // The body arrives whole under its own Content-Length, so the failure is the decoder's and not
  // an interruption. Valid JSON of the wrong shape, as in the next case, gets the same sentence.
  EXPECT_EQ(read_value({.body = "[1,2,"}), "Live returned an invalid response.");
  EXPECT_EQ(read_value({.body = R"({"a":1})"}), "Live returned an invalid response.");
  EXPECT_EQ(read_value({.delivery = Delivery::ShortBody, .length = sync_payload_limit + 1}),
            "Live response exceeds the sync payload limit.");
  // "[1" is 2 bytes, the spaces are limit - 3 and "]" is 1, so the text is exactly the limit.
  // Blanks keep it valid JSON with a single element.
  std::string padded = "[1" + std::string(sync_payload_limit - 3, ' ') + "]";
  EXPECT_EQ(read_value({.body = padded, .delivery = Delivery::Chunked, .length = padded.size()}),
            "ok 1");
  // One more blank makes the text limit + 1 bytes and still valid JSON, so only its size can
  // refuse it. Chunked delivery announces no length, which leaves that to the count of received
  // bytes.
  padded.insert(1, " ");
  EXPECT_EQ(read_value({.body = padded, .delivery = Delivery::Chunked, .length = padded.size()}),
            "Live response exceeds the sync payload limit.");
}

TEST_F(Transport, MovesAssetsUpToThirtyTwoMebibytes) {
  const std::string project = "p1";
  const std::string editor = fake_.issue_editor_token(project);
  const LiveHttp live = http();
  const store::Bytes exact(asset_limit, 7);
  // An asset is named by the SHA-256 of its bytes, and the same id is used to store it and to
  // fetch it back.
  const std::string id = store::assets::sha256(exact);
  EXPECT_EQ(outcome(assets::upload(live, project, editor, id, exact, {})), "ok");
  EXPECT_EQ(fake_.asset(project, id)->size(), asset_limit);
  const auto back = assets::download(live, project, editor, id, {});
  ASSERT_TRUE(back) << shown(back.error());
  EXPECT_EQ(*back, exact);

  // Taken after one upload and one download, so before - 2 is the upload's place in the log, used
  // at the end of the test.
  const std::size_t before = fake_.requests().size();
  const store::Bytes over(asset_limit + 1, 7);
  EXPECT_EQ(outcome(assets::upload(live, project, editor, id, over, {})),
            "A Live asset exceeds 32 MiB.");
  EXPECT_EQ(fake_.requests().size(), before) << "an oversized asset was sent";
  // As long as the 64 hex digits of a SHA-256, but nothing was stored under it.
  const std::string missing(64, 'a');
  EXPECT_EQ(outcome(assets::download(live, project, editor, missing, {})),
            "The Live service could not complete this request.");
  const std::string put_target = "/v1/projects/p1/assets/" + id;
  EXPECT_EQ(fake_.requests()[before - 2].target, put_target);
  // The upload and the download share a target, so the Content-Type, sent only with a body, is
  // what shows this entry to be the upload.
  EXPECT_EQ(fake_.requests()[before - 2].header("Content-Type"), "application/octet-stream");
}

TEST_F(Transport, ReusesOneConnectionWithinALiveHttp) {
  const LiveHttp live = http();
  const std::array<std::string_view, 2> segments{"v1", "x"};
  for (int i = 0; i < 3; ++i) {
    fake_.script("GET", "/v1/x", {Fault{.body = "{}"}});
    auto reply = send(*live.request_query(Method::Get, segments, token, {}), {});
    ASSERT_TRUE(reply);
    // Reading each body to its end matters: dropping a reply unread ends its transfer, and the
    // connection could not then serve the next request.
    ASSERT_TRUE(read_bytes(std::move(*reply), 10, {}));
  }
  const auto sent = fake_.requests();
  // peer_port is the client's end of the connection, so equal ports across the three requests mean
  // that one connection carried them.
  EXPECT_EQ(sent[0].peer_port, sent[1].peer_port);
  EXPECT_EQ(sent[1].peer_port, sent[2].peer_port);
}

TEST_F(Transport, EndsAtTheInjectedTimeOuts) {
  // Only the total is shortened, to 300 ms, against delays and stalls of 10 s, so the client's
  // clock must be what ends each transfer.
  const LiveHttp live = http({.total_timeout = milliseconds(300)});
  const std::array<std::string_view, 2> segments{"v1", "x"};
  fake_.script("GET", "/v1/x", {Fault{.delay = bounded}});
  EXPECT_EQ(outcome(send(*live.request_query(Method::Get, segments, token, {}), {})),
            "Live could not be reached. Your local project remains available offline.");
  // The head arrives, then the body does not, whether announced or chunked.
  for (const Fault& stalled :
       {Fault{.body = "{}", .stall = bounded},
        Fault{.delivery = Delivery::Chunked, .length = 10, .stall = bounded}}) {
    fake_.script("GET", "/v1/x", {stalled});
    auto reply = send(*live.request_query(Method::Get, segments, token, {}), {});
    // The head has to arrive within the 300 ms. From there the same time-out surfaces in
    // read_bytes as an interruption, not in send as unreachable.
    ASSERT_TRUE(reply) << shown(reply.error());
    EXPECT_EQ(outcome(read_bytes(std::move(*reply), 100, {})), "Live response was interrupted.");
  }
}

TEST_F(Transport, CannotReachAClosedPort) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  socklen_t size = sizeof(address);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(listener);  // the port is free and nobody listens there
  // Uses the overload without test options, so the standard time-outs apply.
  auto live = LiveHttp::create("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
  ASSERT_TRUE(live);
  const std::array<std::string_view, 1> segments{"v1"};
  EXPECT_EQ(outcome(send(*live->request_query(Method::Get, segments, token, {}), {})),
            "Live could not be reached. Your local project remains available offline.");
}

TEST_F(Transport, ACancelEndsAStalledTransfer) {
  const LiveHttp live = http();
  const std::array<std::string_view, 2> segments{"v1", "x"};
  struct Case {
    Fault fault;
    bool in_body;
  };
  // A minute is longer than the 10 s this test waits, and longer than the client's 45 s total, so
  // an answer in time can only come from the cancel.
  const Case cases[] = {
      {{.delay = std::chrono::minutes(1)}, false},
      {{.delivery = Delivery::Chunked, .length = 10, .stall = std::chrono::minutes(1)}, true},
  };
  for (const Case& c : cases) {
    fake_.script("GET", "/v1/x", {c.fault});
    const std::size_t before = fake_.requests().size();
    std::stop_source cancel;
    // The task borrows the loop's locals by reference. A future from std::async waits in its
    // destructor, and this one is destroyed before the stop source, so the references hold even if
    // an ASSERT leaves early. Only the task uses the client while it runs, as LiveHttp belongs to
    // one thread at a time.
    auto result = std::async(std::launch::async, [&] {
      auto reply = send(*live.request_query(Method::Get, segments, token, {}), cancel.get_token());
      if (!reply) return shown(reply.error());
      return outcome(read_bytes(std::move(*reply), 100, cancel.get_token()));
    });
    // Waits until the request has reached the fake, so the cancel meets a transfer under way and
    // not one that has yet to start.
    ASSERT_TRUE(fake_.wait_for_requests(before + 1, bounded));
    cancel.request_stop();
    ASSERT_EQ(result.wait_for(bounded), std::future_status::ready) << "the cancel was not heard";
    EXPECT_EQ(result.get(), "The Live request was cancelled.") << c.in_body;
  }
}

}  // namespace
}  // namespace kelvo::desktop::live
