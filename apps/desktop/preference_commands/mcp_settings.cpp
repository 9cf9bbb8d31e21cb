/*
 * Reads the MCP settings from the preferences and changes them in a fixed order: check the port,
 * stop the server, save.
 */
#include "desktop/preference_commands/mcp_settings.hpp"

#include "desktop/app/app.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/preferences/preferences.hpp"

namespace kelvo::desktop {

using preferences::McpSettings;

Answer<McpSettings> get_mcp_settings(App& app) {
  return app.services().preferences.read(
      [](const preferences::Settings& settings) { return settings.mcp; });
}

Answer<McpSettings> set_mcp_settings(App& app, McpSettings value) {
  if (value.port == 0) return refuse(Refusal::McpPortZero);
  // Held until the return, so the session cannot be given a new server between the stop and the
  // save.
  auto session = app.lock_session();
  auto stored = get_mcp_settings(app);
  if (!stored) return stored;
  if (*stored == value) return stored;
  // A failed stop returns before the save, so the old settings stay.
  if (auto stopped = session->stop_mcp(); !stopped)
    return std::unexpected(std::move(stopped.error()));
  if (auto saved = app.services().preferences.update(
          [&](preferences::Settings& settings) { settings.mcp = value; });
      !saved) {
    return std::unexpected(std::move(saved.error()));
  }
  return value;
}

}  // namespace kelvo::desktop
