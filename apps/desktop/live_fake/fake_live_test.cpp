// The fake service's own contract, spoken to through the transport.
#include "desktop/live_fake/fake_live.hpp"

#include "core/json/json.hpp"
#include "desktop/live/transport/origin.hpp"
#include "desktop/live/transport/transport.hpp"
#include "store/assets/digest.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kelvo::desktop::live_fake {

// The fake answers the client's own paths and records.
using namespace live;
namespace {

using namespace std::chrono_literals;

// Speaks to a running fake over loopback HTTP with the desktop's own transport, so an expectation
// covers both the server's answer and how the client reports it. The fixture owns one fake per
// test, and a helper turns a request into a status and text. A refused request comes back as
// status 0 with the client's error text, which is why refusals are checked by message and
// successes by status or body. The port test stands outside the fixture because it creates and
// destroys fakes itself.
class Fake : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so no test sends a request to an origin the
  // build refuses. The identity is added before each body, which lets tests use it without setup.
  void SetUp() override {
    if (!trusted_origin(*checked_origin(fake_.origin()), build_live_origin())) {
      GTEST_SKIP() << "this build trusts no local test host";
    }
    fake_.add_identity("identity");
  }

  // The status of one request (0 when none came), with its body.
  std::pair<long, std::string> call(Method method, std::vector<std::string_view> segments,
                                    std::string_view token, std::optional<std::string> body = {}) {
    // Each call makes its own client, so nothing on the client side carries over between calls;
    // only the fake keeps state.
    auto live = LiveHttp::create(fake_.origin());
    auto request = live->request_query(method, segments, token, {});
    if (body) request = with_json_text(std::move(*request), *body);
    auto reply = send(std::move(*request), {});
    if (!reply) return {0, std::string(to_string(reply.error()))};
    const long status = reply->status();
    auto bytes = read_bytes(std::move(*reply), sync_payload_limit, {});
    return {status, std::string(bytes->begin(), bytes->end())};
  }

  // Built afresh for each test on a free port, so "p1" in one test is unknown to the next.
  FakeLive fake_;
};

TEST_F(Fake, IssuesEditorSessionsForIdentityTokens) {
  const auto [created, session] =
      call(Method::Post, {"v1", "projects"}, "identity", R"({"project_id":"p1"})");
  ASSERT_EQ(created, 200) << session;
  const auto value = json::parse(session);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->find("project_id")->as_string(), "p1");
  EXPECT_TRUE(value->find("expires_at")->is_u64());
  const std::string editor = value->find("token")->as_string();

  // p1 exists by now, so creating it again is a conflict; a further session for it comes from
  // editor-sessions below.
  EXPECT_EQ(call(Method::Post, {"v1", "projects"}, "identity", R"({"project_id":"p1"})").second,
            "Live cannot accept changes for this project in its current state.");
  EXPECT_EQ(call(Method::Post, {"v1", "projects"}, "stranger", R"({"project_id":"p2"})").second,
            "The Live session has expired. Sign in again.");
  EXPECT_EQ(call(Method::Post, {"v1", "projects", "p1", "editor-sessions"}, "identity", "{}").first,
            200);
  // An editor token is no identity, and an identity token no editor token.
  EXPECT_EQ(call(Method::Post, {"v1", "projects"}, editor, R"({"project_id":"p3"})").second,
            "The Live session has expired. Sign in again.");
  EXPECT_EQ(call(Method::Get, {"v1", "projects", "p1", "assets", "x"}, "identity").second,
            "The Live session has expired. Sign in again.");
}

// Each refusal has a single cause: p1's token is valid but for another project, and the expired
// one does belong to p2.
TEST_F(Fake, ChecksEditorTokensForExpiryAndProject) {
  const std::string p1 = fake_.issue_editor_token("p1");
  static_cast<void>(fake_.issue_editor_token("p2"));
  // Applies only to tokens issued afterwards, so p1's token keeps its hour while the next one
  // expires the moment it is issued.
  fake_.set_session_lifetime(0s);
  const std::string expired = fake_.issue_editor_token("p2");
  // As long as a SHA-256 in hex, but this test stores no asset, so a 404 shows that the token
  // check was passed.
  const std::string missing(64, '0');
  EXPECT_EQ(call(Method::Get, {"v1", "projects", "p1", "assets", missing}, p1).second,
            "The Live service could not complete this request.");  // 404: allowed, absent
  EXPECT_EQ(call(Method::Get, {"v1", "projects", "p2", "assets", missing}, p1).second,
            "This Live session does not permit the requested action.");
  EXPECT_EQ(call(Method::Get, {"v1", "projects", "p2", "assets", missing}, expired).second,
            "The Live session has expired. Sign in again.");
}

TEST_F(Fake, StoresAssetsOnlyUnderTheirDigest) {
  const std::string editor = fake_.issue_editor_token("p1");
  const std::string bytes = "frame";
  const std::string id =
      store::assets::sha256(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), 5));
  // Sends raw bytes rather than the JSON that `call` attaches. `body` is taken by value and so
  // outlives the view handed to `send`.
  const auto put = [&](std::string_view asset, std::string body) {
    auto live = LiveHttp::create(fake_.origin());
    const std::vector<std::string_view> segments{"v1", "projects", "p1", "assets", asset};
    auto request = live->request_query(Method::Put, segments, editor, {});
    const std::string_view view = body;
    auto reply =
        send(with_bytes(std::move(*request),
                        std::span(reinterpret_cast<const std::uint8_t*>(view.data()), view.size()),
                        "application/octet-stream"),
             {});
    return reply ? std::string("ok") : std::string(to_string(reply.error()));
  };
  // First the right id with the wrong bytes, then the right bytes under an id that is not their
  // digest.
  EXPECT_EQ(put(id, "other"), "The Live service rejected the request.");
  EXPECT_EQ(put(std::string(64, 'A'), bytes), "The Live service rejected the request.");
  // Must come before the valid upload, since it shows that the refused ones left nothing behind.
  EXPECT_EQ(fake_.asset("p1", id), std::nullopt);
  EXPECT_EQ(put(id, bytes), "ok");
  EXPECT_EQ(call(Method::Get, {"v1", "projects", "p1", "assets", id}, editor),
            (std::pair<long, std::string>{200, bytes}));
}

TEST_F(Fake, ArchivesOnceAndThenRefusesChanges) {
  const std::string editor = fake_.issue_editor_token("p1");
  const std::vector<std::string_view> lifecycle{"v1", "projects", "p1", "lifecycle"};
  // An unknown action changes nothing: the archive request after it still gets its 204.
  EXPECT_EQ(call(Method::Post, lifecycle, editor, R"({"action":"rename"})").second,
            "The Live service rejected the request.");
  EXPECT_EQ(call(Method::Post, lifecycle, editor, R"({"action":"archive"})").first, 204);
  EXPECT_TRUE(fake_.archived("p1"));
  EXPECT_EQ(call(Method::Post, lifecycle, editor, R"({"action":"archive"})").second,
            "Live cannot accept changes for this project in its current state.");
}

TEST_F(Fake, RoutesOnRawSegmentsAndPlugsInFurtherEndpoints) {
  const std::string editor = fake_.issue_editor_token("a/b");
  std::vector<std::string> seen;
  const ServicePath sync_page{Method::Post, "v1/projects/{project}/sync/{page}"};
  // The handler runs on a server thread and writes to this test's `seen`. Reading it after `call`
  // returns is in order because the reply is made from the handler's answer.
  fake_.route(sync_page, [&seen](const ProjectCall& call) {
    seen.emplace_back(call.project);
    seen.insert(seen.end(), call.rest.begin(), call.rest.end());
    return Answer{.status = 200, .body = R"({"operations":[]})"};
  });
  const auto [status, body] =
      call(Method::Post, {"v1", "projects", "a/b", "sync", "x%y"}, editor, "{}");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(body, R"({"operations":[]})");
  EXPECT_EQ(seen, (std::vector<std::string>{"a/b", "x%y"}));
  // The project's "/" travels as %2F and the "%" as %25, so both stay within their segments. This
  // looks at the latest request, so it has to precede the bootstrap call.
  EXPECT_EQ(fake_.requests().back().target, "/v1/projects/a%2Fb/sync/x%25y");
  EXPECT_EQ(call(Method::Post, {"v1", "projects", "a/b", "bootstrap"}, editor, "{}").second,
            "The Live service could not complete this request.");  // 404: nothing plugged in
}

// The port kelvo-live-fake is given: held by one fake alone, never shared
// with a second one, and free again once that fake is gone.
TEST(FakePort, AGivenPortIsHeldAloneAndFreedWithTheFake) {
  // Held by pointer so that the fake can be destroyed midway through the test.
  auto first = std::make_unique<FakeLive>();
  ASSERT_GT(first->port(), 0);
  const auto port = static_cast<std::uint16_t>(first->port());
  EXPECT_LE(FakeLive(std::nullopt, port).port(), 0) << "a second fake shares port " << port;
  // The port has to be released before the next fake asks for it, or that one would be refused
  // like the second.
  first.reset();
  const FakeLive again(std::nullopt, port);
  EXPECT_EQ(again.port(), port);
  EXPECT_EQ(again.origin(), "http://127.0.0.1:" + std::to_string(port) + "/");
}

}  // namespace
}  // namespace kelvo::desktop::live_fake
