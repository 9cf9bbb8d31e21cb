/*
 * Connects the session, which owns the running server task, with the HTTP server that does the
 * serving. Starting goes from the refusals through the settings and the bind to installing the
 * task in the session; stopping and the status then work through what the session holds. The
 * adapter class lets the session handle the server through its own task interface.
 */
#include "desktop/commands/mcp_control.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"
#include "mcp/http.hpp"
#include "mcp/server.hpp"

#include <memory>
#include <utility>

namespace kelvo::desktop {
namespace {

// The HTTP server as the session keeps its task.
class HttpServerTask final : public McpServerTask {
 public:
  explicit HttpServerTask(mcp::HttpServer server) : server_(std::move(server)) {}
  void shutdown() override { server_.shutdown(); }
  std::optional<McpOutcome> wait_for(std::chrono::milliseconds limit) override {
    return server_.wait_for(limit);
  }
  std::optional<McpOutcome> outcome() override {
    // A wait of zero milliseconds turns the blocking call into a poll.
    return server_.wait_for(std::chrono::milliseconds(0));
  }
  void abort() override { server_.abandon(); }

 private:
  mcp::HttpServer server_;
};

}  // namespace

Answer<McpConnection> start_mcp(App& app) {
  auto session = app.lock_session();
  if (session->read_only()) return refuse(Refusal::McpReadOnly);
  if (session->mcp_running()) return refuse(Refusal::McpRunning);
  auto settings = app.services().mcp.mcp_connection_settings();
  if (!settings) return std::unexpected(std::move(settings.error()));
  // The server gets the shared bundle and an events callback, not the session itself.
  const mcp::McpServer server = mcp::McpServer::scoped(session->shared_bundle(), settings->scope)
                                    .with_events(session->mcp_events_callback(app.services()));
  // Binding comes before anything is installed, so a bad token or a taken port returns with the
  // session unchanged.
  auto http = mcp::HttpServer::bind_with_token(settings->port, settings->bearer_token, server);
  if (!http) return std::unexpected(std::move(http.error()));
  // The address is copied now because the server is moved into its task below.
  std::string url = http->url();
  http->start();
  session->install_mcp(
      McpTask{.url = url, .handle = std::make_unique<HttpServerTask>(std::move(*http))});
  // The token is moved out last, after the bind has used it.
  return McpConnection{.url = std::move(url),
                       .bearer_token = std::move(settings->bearer_token),
                       .scope = settings->scope};
}

Answer<Null> stop_mcp(App& app) {
  auto session = app.lock_session();
  if (auto stopped = session->stop_mcp(); !stopped)
    return std::unexpected(std::move(stopped.error()));
  return Null{};
}

Answer<McpStatus> get_mcp_status(App& app) {
  auto session = app.lock_session();
  // The tool names do not depend on the session; only the state needs the lock.
  return McpStatus{.state = session->mcp_state(), .tools = mcp::tool_names()};
}

Answer<McpStdioConfig> get_mcp_stdio_config(App& app, McpScope scope) {
  auto session = app.lock_session();
  return session->stdio_config(scope);
}

}  // namespace kelvo::desktop
