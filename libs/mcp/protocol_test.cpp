/*
 * Checks the protocol engine from outside, by comparing the text it answers with the text
 * expected. The fixture serves a read-only project from a temporary directory through one
 * Connection per test, and send folds the three outcomes of handle (answer, no answer, failed
 * handshake) into one string that a test can compare. Version negotiation is a free function and
 * is tested without the fixture.
 */
#include "mcp/protocol.hpp"

#include "mcp/testing/fixture.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelvo::mcp {
namespace {

class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = testing::serve_fixture(dir_.path() / "film", McpScope::ReadOnly);
    ASSERT_TRUE(opened) << store::to_string(opened.error());
    connection_ = std::make_unique<Connection>(std::move(*opened));
  }

  // The answer text, "" for none, or "handshake: <sentence>".
  std::string send(std::string_view message) {
    const auto handled = connection_->handle(message);
    if (!handled) return "handshake: " + handled.error();
    return handled->value_or("");
  }

  // Needed before tests of anything but ping: without it those calls come back as "handshake: ..."
  // and never reach dispatch. The empty params also leave out protocolVersion, which initialize
  // accepts.
  void initialize() {
    ASSERT_NE(send(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})"), "");
  }

  // Declared before connection_, so it is destroyed after it: the server goes while the directory
  // object still exists.
  store::testing::TempDir dir_;
  std::unique_ptr<Connection> connection_;
};

TEST(ProtocolVersion, KnownVersionsAreEchoedOthersGetTheNewest) {
  struct Case {
    std::string_view requested;
    std::string_view answered;
  };
  // The last two rows take the fallback: 2099-01-01 is not in the list, and the empty string is
  // what initialize passes on when the client names no version.
  constexpr Case cases[] = {
      {"2025-11-25", "2025-11-25"}, {"2025-06-18", "2025-06-18"}, {"2025-03-26", "2025-03-26"},
      {"2024-11-05", "2024-11-05"}, {"2099-01-01", "2025-11-25"}, {"", "2025-11-25"},
  };
  for (const Case& c : cases) EXPECT_EQ(negotiate_version(c.requested), c.answered) << c.requested;
}

TEST_F(ProtocolTest, InitializeAnnouncesTheServerAndToolsOnly) {
  // Asks for a version that is not the newest, so the answer shows the echo and not the fallback.
  // The comparison is on exact text, so key order counts at each level.
  EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{)"
                 R"("protocolVersion":"2025-06-18","capabilities":{},)"
                 R"("clientInfo":{"name":"t","version":"1"}}})"),
            R"({"id":1,"jsonrpc":"2.0","result":{"capabilities":{"tools":{}},)"
            R"("protocolVersion":"2025-06-18","serverInfo":{"name":"kelvo-local",)"
            R"("title":"Kelvo","version":"0.1.0"}}})");
}

TEST_F(ProtocolTest, OnlyPingIsAnsweredBeforeInitialize) {
  EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":"a","method":"ping"})"),
            R"({"id":"a","jsonrpc":"2.0","result":{}})");
  // The ping just answered did not count as a handshake, so this request still fails.
  EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})"),
            "handshake: The MCP client did not begin with an initialize request.");
}

TEST_F(ProtocolTest, MalformedMessagesGetTheirJsonRpcErrors) {
  initialize();
  struct Case {
    std::string_view message;
    std::string_view answer;
  };
  // The rows follow the order of the checks in handle. Version "1.0" fails the shape check, so its
  // answer has a null id although 3 is a valid one; id [1] passes the shape check and fails the id
  // check. From id 4 on the request reaches dispatch, and the error carries the request's own id.
  const Case cases[] = {
      {"{", R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})"},
      {"[1,2]",
       R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"1.0","id":3,"method":"ping"})",
       R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":[1],"method":"ping"})",
       R"({"error":{"code":-32600,"message":"Invalid Request"},"id":null,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":4,"method":"resources/list"})",
       R"({"error":{"code":-32601,"message":"Method not found"},"id":4,"jsonrpc":"2.0"})"},
      {R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"nope"}})",
       R"({"error":{"code":-32602,"message":"tool not found"},"id":5,"jsonrpc":"2.0"})"},
      // Notifications and answers to our (never sent) requests get no answer.
      {R"({"jsonrpc":"2.0","method":"notifications/initialized"})", ""},
      {R"({"jsonrpc":"2.0","id":9,"result":{}})", ""},
  };
  // One connection takes all the rows in turn, so each also shows that the errors before it did
  // not end the session.
  for (const Case& c : cases) EXPECT_EQ(send(c.message), c.answer) << c.message;
}

TEST_F(ProtocolTest, ToolCallAnswersCarryTheRequestId) {
  initialize();
  const std::string answer =
      send(R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"get_scene_script",)"
           R"("arguments":{"scene_id":"s2"}}})");
  const auto parsed = json::parse(answer);
  ASSERT_TRUE(parsed) << answer;
  EXPECT_EQ(*parsed->find("id"), json::Value(7u));
  EXPECT_EQ(*parsed->find("result")->find("structuredContent")->find("scene_id"),
            json::Value("s2"));
  const auto listed = json::parse(send(R"({"jsonrpc":"2.0","id":8,"method":"tools/list"})"));
  ASSERT_TRUE(listed);
  // An exact count: adding a tool to the served list, or dropping one, means changing this number.
  EXPECT_EQ(listed->find("result")->find("tools")->as_array().size(), 17u);
}

}  // namespace
}  // namespace kelvo::mcp
