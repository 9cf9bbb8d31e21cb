// The transport over TLS to the fake served with certificates made here:
// only a leaf for 127.0.0.1, valid now, from the CA the test injects is
// trusted.
#include "desktop/live/transport/transport.hpp"
#include "desktop/live_fake/fake_live.hpp"
#include "desktop/testing/certificates.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kelvo::desktop::live {
namespace {

using desktop::testing::Certificate;

// Every failing row ends as Unreachable: the handshake breaks before any reply head arrives, and
// send reports that like any other failed connection.
TEST(LiveTls, TrustsOnlyAValidLeafFromTheInjectedAuthority) {
  const store::testing::TempDir dir;
  const Certificate authority = Certificate::authority("Kelvo test CA");
  const Certificate stranger = Certificate::authority("Another CA");
  const auto ca_file = dir.path() / "ca.pem";
  authority.write_certificate(ca_file);
  constexpr std::string_view unreachable =
      "Live could not be reached. Your local project remains available offline.";
  struct Case {
    std::string_view name;
    Certificate leaf;
    bool inject_ca;
    std::string_view result;
  };
  // Each row after the first changes one thing from the trusted case: the CA is not injected, the
  // leaf names another host, its validity has passed, or another authority signed it.
  const Case cases[] = {
      {"trusted", Certificate::leaf(authority, "IP:127.0.0.1"), true, "ok"},
      {"system store only", Certificate::leaf(authority, "IP:127.0.0.1"), false, unreachable},
      {"another name", Certificate::leaf(authority, "DNS:live.example"), true, unreachable},
      {"expired", Certificate::leaf(authority, "IP:127.0.0.1", -7'200, -3'600), true, unreachable},
      {"another CA", Certificate::leaf(stranger, "IP:127.0.0.1"), true, unreachable},
  };
  for (const Case& c : cases) {
    // The same two files are overwritten on each pass, and a new fake is started after they are
    // written.
    const auto leaf_file = dir.path() / "leaf.pem";
    const auto key_file = dir.path() / "key.pem";
    c.leaf.write_certificate(leaf_file);
    c.leaf.write_key(key_file);
    live_fake::FakeLive fake(live_fake::Tls{.certificate = leaf_file, .key = key_file});
    fake.script("GET", "/v1/x", {live_fake::Fault{.body = "{}"}});
    TestTransport options;
    if (c.inject_ca) options.ca_file = ca_file;
    // Declared after the fake and before the reply, so destruction runs reply, client, fake; a
    // reply's transfer must leave the client's multi handle while that still exists.
    auto live = LiveHttp::create(fake.origin(), options);
    if (!live) GTEST_SKIP() << "this build trusts no local test host";
    const std::array<std::string_view, 2> segments{"v1", "x"};
    // send returns once a 2xx head is in, so "ok" shows that the handshake and the request
    // succeeded; the body is never read.
    const auto reply = send(*live->request_query(Method::Get, segments, "token", {}), {});
    EXPECT_EQ(reply ? "ok" : std::string(to_string(reply.error())), c.result) << c.name;
  }
}

}  // namespace
}  // namespace kelvo::desktop::live
