/*
 * Tests control of the MCP server end to end: commands start and stop it, while a real HTTP client
 * talks to it over the loopback address. The first test follows one server from start through a
 * client's write to stop and restart on the same port. The others cover refusals, which must leave
 * the state stopped, and the configuration for standard input and output.
 */
#include "desktop/commands/mcp_control.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"
#include "mcp/http.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::TestApp;

constexpr std::string_view token =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

json::Value parsed(const Reply& reply) {
  auto value = json::parse(reply.json);
  EXPECT_TRUE(value) << reply.json;
  return value ? *value : json::Value();
}

// One MCP client session over HTTP against `url`.
class HttpClient {
 public:
  explicit HttpClient(const std::string& url) : client_(url.substr(0, url.rfind('/'))) {
    // Sends small messages at once instead of letting the system hold them back to fill a packet.
    client_.set_tcp_nodelay(true);
    headers_ = {{"Authorization", "Bearer " + std::string(token)},
                {"Accept", "application/json, text/event-stream"}};
  }

  // The status and body of one JSON-RPC message.
  std::pair<int, std::string> post(const std::string& message) {
    const auto answer = client_.Post("/mcp", headers_, message, "application/json");
    // Status 0 stands for no HTTP answer at all, which is how a stopped server shows itself below.
    if (!answer) return {0, ""};
    // The session id handed out by the server is added to the headers, so later messages belong to
    // the same MCP session.
    if (answer->has_header("Mcp-Session-Id"))
      headers_.emplace("Mcp-Session-Id", answer->get_header_value("Mcp-Session-Id"));
    return {answer->status, answer->body};
  }

 private:
  httplib::Client client_;
  httplib::Headers headers_;
};

TEST(StartMcp, ServesTheOpenProjectAndPublishesItsClientsWrites) {
  DiskProject project;
  TestApp app(project.folder, true);
  const Reply started = app.invoke("start_mcp");
  ASSERT_TRUE(started.ok) << started.json;
  const json::Value connection = parsed(started);
  const std::string url = connection.find("url")->as_string();
  EXPECT_TRUE(url.starts_with("http://127.0.0.1:")) << url;
  EXPECT_TRUE(url.ends_with("/mcp")) << url;
  EXPECT_EQ(connection.find("bearer_token")->as_string(), token);
  EXPECT_EQ(*connection.find("scope"), json::Value("Edit"));

  const json::Value status = parsed(app.invoke("get_mcp_status"));
  EXPECT_EQ(status.find("state")->to_text(), R"({"state":"running","url":")" + url + R"("})");
  EXPECT_EQ(status.find("tools")->find("edit_project")->as_array().size(), 11U);
  // The second start is tried while the first server runs; the client below still uses that first
  // server.
  EXPECT_EQ(app.invoke("start_mcp"),
            failure_reply(ErrorForm::Message, "Local MCP is already running."));

  HttpClient client(url);
  // An MCP session opens with initialize, so this must succeed before a tool can be called.
  ASSERT_EQ(
      client
          .post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":)"
                R"("2025-06-18","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})")
          .first,
      200);
  // Leaves only the events of the client's write to be examined.
  app.events.clear();
  const auto written = client.post(
      R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"upsert_person",)"
      R"("arguments":{"id":"pe1","changes":{"name":"Ada"}}}})");
  ASSERT_EQ(written.first, 200) << written.second;
  const auto emitted = app.events.emitted();
  ASSERT_EQ(emitted.size(), 2U);
  // A client's write is announced in the same form and order as an edit made in the interface:
  // depths first, then the events.
  EXPECT_EQ(emitted[0], (testing::RecordingEvents::Emitted{"history-changed",
                                                           R"({"undo_depth":1,"redo_depth":0})"}));
  EXPECT_EQ(emitted[1], (testing::RecordingEvents::Emitted{"project-events",
                                                           R"([{"PersonChanged":{"id":"pe1"}}])"}));

  EXPECT_EQ(app.invoke("stop_mcp"), (Reply{.ok = true, .json = "null"}));
  EXPECT_EQ(parsed(app.invoke("get_mcp_status")).find("state")->to_text(),
            R"({"state":"stopped"})");
  EXPECT_EQ(client.post(R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})").first, 0);
  EXPECT_EQ(app.invoke("stop_mcp"), (Reply{.ok = true, .json = "null"})) << "nothing to stop";

  // The port is free again: the same settings start a new server on it.
  const std::string port = url.substr(17, url.rfind('/') - 17);
  app.mcp_settings.set(McpConnectionSettings{.port = static_cast<std::uint16_t>(std::stoi(port)),
                                             .scope = McpScope::ReadOnly,
                                             .bearer_token = std::string(token)});
  const Reply again = app.invoke("start_mcp");
  ASSERT_TRUE(again.ok) << again.json;
  EXPECT_EQ(*parsed(again).find("url"), json::Value(url));
  // The scope differs from the first start, which shows that the settings are read anew each time.
  EXPECT_EQ(*parsed(again).find("scope"), json::Value("ReadOnly"));
}

TEST(StartMcp, RefusalsLeaveTheServerStopped) {
  DiskProject project;
  auto served = mcp::McpServer::for_path(project.folder, McpScope::ReadOnly);
  ASSERT_TRUE(served);
  // Port 0 lets the system choose a free port. The holder keeps it bound until the test ends, so
  // the last case is certain to collide.
  auto holder = mcp::HttpServer::bind_with_token(0, std::string(token), *served);
  ASSERT_TRUE(holder);
  const std::string& taken = holder->address();
  // The address has the form host:port, and the number starts just after the colon.
  const auto taken_port = static_cast<std::uint16_t>(std::stoi(taken.substr(taken.find(':') + 1)));

  struct Case {
    std::string_view what;
    std::expected<McpConnectionSettings, Failure> settings;
    std::string text;
  };
  const Case cases[] = {
      {"settings unreadable", std::unexpected(Failure("The preferences file could not be read.")),
       "The preferences file could not be read."},
      {"short token",
       McpConnectionSettings{.port = 0, .scope = McpScope::Edit, .bearer_token = "abc"},
       "Invalid MCP bearer token."},
      {"port in use",
       McpConnectionSettings{
           .port = taken_port, .scope = McpScope::Edit, .bearer_token = std::string(token)},
       "Address already in use"},
  };
  TestApp app(project.folder, true);
  for (const Case& c : cases) {
    // Each case replaces the settings on the same app, so a refusal must also not get in the way
    // of the next attempt.
    app.mcp_settings.set(c.settings);
    EXPECT_EQ(app.invoke("start_mcp"), failure_reply(ErrorForm::Message, c.text)) << c.what;
    // The state must read stopped and not failed: a refused start is told to the caller but not
    // kept as a server failure.
    EXPECT_EQ(parsed(app.invoke("get_mcp_status")).find("state")->to_text(),
              R"({"state":"stopped"})")
        << c.what;
  }

  // Opened read-only by the false argument. The refusal for that comes before the settings are
  // read.
  TestApp reader(project.folder, false);
  EXPECT_EQ(reader.invoke("start_mcp"),
            failure_reply(ErrorForm::Message, "Reopen the project to connect MCP."));
}

TEST(GetMcpStdioConfig, NamesThisExecutableAndTheSavedProject) {
  DiskProject project;
  TestApp app(project.folder, true);
  const Reply reply = app.invoke("get_mcp_stdio_config", R"({"scope":"ReadOnly"})");
  ASSERT_TRUE(reply.ok) << reply.json;
  const json::Value config = parsed(reply);
  // On Linux this link names the running program, here the test binary itself.
  EXPECT_EQ(config.find("command")->as_string(),
            std::filesystem::read_symlink("/proc/self/exe").string());
  // The scope is spelled ReadOnly in the JSON argument but read-only on the command line.
  EXPECT_EQ(config.find("args")->to_text(),
            json::Value(json::Value::Array{"--mcp-stdio",
                                           std::filesystem::canonical(project.folder).string(),
                                           "read-only"})
                .to_text());
  // Scope names are case-sensitive: edit is refused where Edit is accepted.
  EXPECT_FALSE(app.invoke("get_mcp_stdio_config", R"({"scope":"edit"})").ok);

  // An app without a folder has no saved path that another process could be given.
  TestApp sandbox;
  EXPECT_EQ(sandbox.invoke("get_mcp_stdio_config", R"({"scope":"Edit"})"),
            failure_reply(ErrorForm::Message, "Open a saved project to configure MCP over stdio."));
}

}  // namespace
}  // namespace kelvo::desktop
