// Must not compile: a command types its own sentence instead of naming its
// kind in the refusal list, so the same words could drift apart elsewhere.
#include "desktop/ipc/refusal.hpp"

#include <expected>
#include <string>

std::expected<int, std::string> choose_port(int port) {
  if (port == 0) return kelvo::desktop::refuse("Choose a fixed, nonzero MCP port.");
  return port;
}
