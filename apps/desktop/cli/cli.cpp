/*
 * Picks a mode from the first argument and turns its outcome into the exit status. The MCP mode
 * parses its remaining words and serves without building the command registry here; the bindings
 * and window modes build it first. Errors come back as strings in std::expected and end in `fail`,
 * while the window application's own status is passed on unchanged.
 */
#include "desktop/cli/cli.hpp"

#include "core/text/utf8.hpp"
#include "desktop/bindings/bindings.hpp"
#include "desktop/catalogue/catalogue.hpp"
#include "desktop/cli/mcp_stdio.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/session/events.hpp"

#include <fmt/format.h>

#include <cstdio>

namespace kelvo::desktop {
namespace {

constexpr std::string_view mcp_switch = "--mcp-stdio";
constexpr std::string_view bindings_switch = "--generate-bindings";

int fail(std::string_view text) {
  fmt::print(stderr, "{}\n", text);
  return 1;
}

// Builds the command catalogue and the event list, whose duplicate checks
// stop the process before any mode does its work.
void build_registry() {
  // Both results are dropped: the calls are made for their checks alone, and `types` exists only
  // because event_defs needs a registry to fill.
  static_cast<void>(catalogue());
  json::TypeRegistry types;
  static_cast<void>(event_defs(types));
}

}  // namespace

Mode select_mode(std::span<const std::string_view> arguments) {
  if (arguments.empty()) return Mode::Window;
  if (arguments.front() == mcp_switch) return Mode::McpStdio;
  if (arguments.front() == bindings_switch) return Mode::GenerateBindings;
  return Mode::Window;
}

std::expected<McpArguments, std::string> parse_mcp_arguments(
    std::span<const std::string_view> after_switch) {
  if (after_switch.empty() || !after_switch[0].starts_with('/')) {
    return std::unexpected("Expected an absolute bundle path after --mcp-stdio.");
  }
  // Bytes that are not UTF-8 never reach scope_from_word. They become nullopt, as a missing word
  // does, so "\xff" and no scope at all get the same refusal.
  const auto scope = after_switch.size() < 2 || !text::is_valid_utf8(after_switch[1])
                         ? std::nullopt
                         : scope_from_word(after_switch[1]);
  if (!scope) return std::unexpected("Expected read-only or edit scope.");
  if (after_switch.size() > 2) return std::unexpected("Unexpected argument after the MCP scope.");
  return McpArguments{.bundle = std::filesystem::path(after_switch[0]), .scope = *scope};
}

int run(std::span<const std::string_view> arguments,
        const std::function<int()>& window_application) {
  const Mode mode = select_mode(arguments);
  if (mode == Mode::McpStdio) {
    // The subspan is valid because select_mode picks this mode only when there is a first
    // argument.
    auto parsed = parse_mcp_arguments(arguments.subspan(1));
    if (!parsed) return fail(parsed.error());
    if (auto served = serve_mcp_stdio(parsed->bundle, parsed->scope); !served)
      return fail(served.error());
    return 0;
  }
  build_registry();
  if (mode == Mode::GenerateBindings) {
    if (auto written = export_bindings(KELVO_BINDINGS_PATH); !written) return fail(written.error());
    return 0;
  }
  return window_application();
}

}  // namespace kelvo::desktop
