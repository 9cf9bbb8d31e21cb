#include "desktop/preferences/mcp_settings.hpp"

#include "desktop/preferences/preferences.hpp"
#include "mcp/http.hpp"

#include <algorithm>
#include <optional>

namespace kelvo::desktop::preferences {
namespace {

// The token member of the current scope, const or not as `settings` is.
template <class S>
auto& token_of(S& settings) {
  return settings.mcp.scope == mcp::McpScope::Edit ? settings.edit_token : settings.read_only_token;
}

}  // namespace

std::expected<McpConnectionSettings, Failure> Preferences::mcp_connection_settings() {
  using Connection = McpConnectionSettings;
  auto stored = read([](const Settings& settings) -> std::optional<Connection> {
    const auto& token = token_of(settings);
    if (!token) return std::nullopt;
    return Connection{
        .port = settings.mcp.port, .scope = settings.mcp.scope, .bearer_token = *token};
  });
  if (!stored) return std::unexpected(std::move(stored.error()));
  if (*stored) return std::move(**stored);
  // Looked at again under the second lock: a token stored in between by
  // another caller is handed out unchanged, so racing callers agree.
  Connection made;
  auto saved = transact([&](Settings& copy) -> std::expected<bool, std::string> {
    auto& token = token_of(copy);
    const bool missing = !token;
    if (missing) token = mcp::HttpServer::new_token();
    made = Connection{.port = copy.mcp.port, .scope = copy.mcp.scope, .bearer_token = *token};
    return missing;
  });
  if (!saved) return std::unexpected(std::move(saved.error()));
  return made;
}

}  // namespace kelvo::desktop::preferences
