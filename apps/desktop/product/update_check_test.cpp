// The update check against a local HTTPS server on 127.0.0.1 whose
// certificate the test makes and trusts; nothing leaves the machine.
#include "desktop/product/product.hpp"
#include "desktop/testing/certificates.hpp"
#include "store/testing/temp_dir.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::desktop::product {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// One scripted answer: the response's bytes, sent in the given chunks with
// the given pause between them.
struct Script {
  // Sent in order, each as its own TLS write; the first one has to begin with the status line.
  std::vector<std::string> chunks;
  milliseconds pause{0};
};

// Serves the same script to each connection, one at a time, on a background thread. The
// constructor returns with the socket already listening, so a client may connect before the thread
// reaches accept.
class FeedServer {
 public:
  FeedServer(const desktop::testing::Certificate& key, Script script) : script_(std::move(script)) {
    // A client that gave up must not end the test process on our next write.
    ::signal(SIGPIPE, SIG_IGN);
    SSL_CTX_use_certificate(context_.get(), key.certificate());
    SSL_CTX_use_PrivateKey(context_.get(), key.key());
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // The address was zeroed, so bind asked for port 0 and the system picked a free one. It is
    // read back here because url() needs the real number.
    socklen_t size = sizeof(address);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    ::listen(listener_, 4);
    thread_ = std::jthread([this] { serve(); });
  }
  // Shutting the listener down makes the blocked accept fail, which ends serve(); the thread
  // itself is joined afterwards, when thread_ is destroyed.
  ~FeedServer() {
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
  }

  [[nodiscard]] std::string url(std::string_view path = "/latest.json") const {
    return fmt::format("https://127.0.0.1:{}{}", port_, path);
  }
  [[nodiscard]] int requests() const { return requests_.load(); }

 private:
  void serve() {
    while (true) {
      const int peer = ::accept(listener_, nullptr, nullptr);
      if (peer < 0) return;
      // Counts connections before the handshake, so a client that rejects the certificate is
      // counted too.
      ++requests_;
      std::unique_ptr<SSL, decltype(&SSL_free)> tls(SSL_new(context_.get()), &SSL_free);
      SSL_set_fd(tls.get(), peer);
      // A failed handshake skips the script, but the socket is still closed and the loop goes on
      // to the next client.
      if (SSL_accept(tls.get()) == 1) {
        std::string request;
        char buffer[1024];
        // Reads to the blank line that ends the request headers. It may arrive split over several
        // reads, hence the search in the collected text.
        while (request.find("\r\n\r\n") == std::string::npos) {
          const int read = SSL_read(tls.get(), buffer, sizeof(buffer));
          if (read <= 0) break;
          request.append(buffer, static_cast<std::size_t>(read));
        }
        for (const auto& chunk : script_.chunks) {
          // A failed write means the client has gone, for instance after the size cap or the
          // timeout; the rest of the script is dropped.
          if (SSL_write(tls.get(), chunk.data(), static_cast<int>(chunk.size())) <= 0) break;
          // The server's own pace, never the test's wait for a result.
          if (script_.pause.count() > 0) std::this_thread::sleep_for(script_.pause);
        }
        SSL_shutdown(tls.get());
      }
      ::close(peer);
    }
  }

  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_{SSL_CTX_new(TLS_server_method()),
                                                             &SSL_CTX_free};
  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> requests_{0};
  // Declared last so that it is destroyed, and joined, first: serve() uses the context, the script
  // and the counter until it returns.
  std::jthread thread_;
};

// `extra` holds complete header lines, each with its own line ending, because the next line break
// closes the headers. The length is taken from `body`, so the two always agree.
std::string response(std::string_view status_line, std::string_view body,
                     std::string_view extra = {}) {
  return fmt::format("HTTP/1.1 {}\r\nContent-Length: {}\r\nConnection: close\r\n{}\r\n{}",
                     status_line, body.size(), extra, body);
}

std::string shown(const std::expected<UpdateStatus, std::string>& status) {
  return status ? json::to_text(*status) : "error: " + status.error();
}

// Gives each test a fresh key and a directory holding its certificate, which check() passes as the
// trusted file.
class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override { key_.write_certificate(ca_); }

  // Runs one check against a server that lives only for this call. The count is stored before the
  // server goes, and it replaces the previous one instead of adding to it.
  std::string check(const Script& script, milliseconds timeout = milliseconds(10'000)) {
    FeedServer server(key_, script);
    const auto status =
        check_feed(server.url(), "0.2.0", {.total_timeout = timeout, .ca_file = ca_});
    requests_ = server.requests();
    return shown(status);
  }

  store::testing::TempDir dir_;
  // Built from dir_, so it must stay declared after it.
  fs::path ca_ = dir_.path() / "ca.pem";
  // Its own leaf: self-signed for the address the server listens on.
  const desktop::testing::Certificate key_ =
      desktop::testing::Certificate::authority("127.0.0.1", "IP:127.0.0.1");
  int requests_ = 0;
};

TEST_F(UpdateCheck, ReportsANewerReleaseFromTheFeed) {
  const std::string feed = R"({"version": "0.3.0", "url": "https://kelvo.app/download"})";
  EXPECT_EQ(check({.chunks = {response("200 OK", feed)}}),
            R"({"Available":{"version":"0.3.0","url":"https://kelvo.app/download"}})");
  EXPECT_EQ(check({.chunks = {response("200 OK", R"({"release": null})")}}), R"("Current")");
  // Covers the second check alone.
  EXPECT_EQ(requests_, 1);
}

TEST_F(UpdateCheck, RefusesStatusesOutsideSuccessWithoutFollowing) {
  struct Case {
    std::string_view status_line;
    std::string_view message;
  };
  // A redirect is reported under its own status, as any other failure is. In the 599 case the
  // server's word "Whatever" does not appear: the reason is not taken from the response.
  constexpr Case cases[] = {
      {"301 Moved Permanently", "error: Update feed returned HTTP 301 Moved Permanently."},
      {"302 Found", "error: Update feed returned HTTP 302 Found."},
      {"404 Not Found", "error: Update feed returned HTTP 404 Not Found."},
      {"599 Whatever", "error: Update feed returned HTTP 599 <unknown status code>."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check({.chunks = {response(c.status_line, "{\"release\": null}",
                                         "Location: https://127.0.0.1:1/\r\n")}}),
              c.message)
        << c.status_line;
    EXPECT_EQ(requests_, 1) << "the redirect target was fetched";
  }
}

TEST_F(UpdateCheck, CapsTheBodyAt64KiBHoweverItIsChunked) {
  // Pads with spaces, which JSON allows after the document, so the size changes but the meaning
  // does not. `size` must be at least the 17 characters of the document, or the subtraction wraps.
  const auto padded = [](std::size_t size) {
    std::string body = R"({"release": null})";
    body.append(size - body.size(), ' ');
    return body;
  };
  // 65,536 bytes is exactly 64 KiB and still accepted; one byte more is refused.
  const std::string exact = response("200 OK", padded(65'536));
  EXPECT_EQ(check({.chunks = {exact}}), R"("Current")");
  const std::string over = response("200 OK", padded(65'537));
  EXPECT_EQ(check({.chunks = {over}}), "error: The update feed exceeds 64 KiB.");
  // Without a length the server keeps sending in small pieces.
  std::vector<std::string> pieces{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"};
  // 71 pieces make 71,000 bytes, and the 66th crosses the limit. They are all spaces, so the size
  // message can only appear if the cap is applied before the text is parsed.
  for (std::size_t sent = 0; sent <= 70'000; sent += 1'000) pieces.emplace_back(1'000, ' ');
  EXPECT_EQ(check({.chunks = pieces}), "error: The update feed exceeds 64 KiB.");
}

TEST_F(UpdateCheck, GivesTheReadersMessageForAnEmptyBody) {
  const std::string status = check({.chunks = {response("200 OK", "")}});
  // An empty body is a successful response and fails only later, in the JSON reader.
  EXPECT_TRUE(status.starts_with("error: ") && status.find("line 1 column") != std::string::npos)
      << status;
}

TEST_F(UpdateCheck, EndsASlowFeedAtTheTotalTimeout) {
  // Each piece arrives in time; the whole does not.
  std::vector<std::string> pieces{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n"};
  // Thirteen chunks with 100 ms after each take about 1.3 s against a limit of 500 ms. A limit on
  // the gap between pieces would not trip.
  for (int i = 0; i < 12; ++i) pieces.emplace_back(" ");
  const std::string status =
      check({.chunks = pieces, .pause = milliseconds(100)}, milliseconds(500));
  // The first letter is left out so that either case matches.
  EXPECT_NE(status.find("imed out"), std::string::npos) << status;
}

TEST_F(UpdateCheck, RefusesACertificateItDoesNotTrust) {
  FeedServer server(key_, {.chunks = {response("200 OK", R"({"release": null})")}});
  // Default settings name no certificate file, so the system's store decides, and it does not know
  // the certificate made for this test.
  const auto status = check_feed(server.url(), "0.2.0", {});
  ASSERT_FALSE(status);
  EXPECT_NE(status.error().find("certificate"), std::string::npos) << status.error();
}

}  // namespace
}  // namespace kelvo::desktop::product
