// The in-app MCP server task as the session sees it: something it can ask
// to stop, wait for with a deadline, abort, and tell finished from running
// without waiting. The MCP server provides the implementation; the session
// only keeps it with its endpoint.
#pragma once

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace kelvo::desktop {

// How a server task ended: success, or the text of its I/O error or of its
// own failure.
using McpOutcome = std::expected<void, std::string>;

class McpServerTask {
 public:
  virtual ~McpServerTask() = default;
  // Tells the server to stop accepting work and end; returns at once.
  virtual void shutdown() = 0;
  // Waits up to `limit` for the end; none when the task is still running.
  [[nodiscard]] virtual std::optional<McpOutcome> wait_for(std::chrono::milliseconds limit) = 0;
  // The outcome of a task that has ended, without waiting; none while running.
  [[nodiscard]] virtual std::optional<McpOutcome> outcome() = 0;
  // Ends the task at its next chance, whatever it is doing.
  virtual void abort() = 0;
};

struct McpTask {
  std::string url = {};  // the endpoint handed to clients
  std::unique_ptr<McpServerTask> handle = {};
};

}  // namespace kelvo::desktop
