// The command line of the kelvo executable. The first argument after the
// program path, compared byte for byte, picks one mode:
//   --mcp-stdio <absolute bundle path> <read-only|edit>  headless MCP server
//   --generate-bindings [ignored...]                      write the bindings file
//   anything else, or nothing                             the window application
// The two command-line modes print every failure as one line on standard
// error and exit 1; success is silent, exit 0. Standard output is never
// written here: in the MCP mode it carries the protocol only.
#pragma once

#include "desktop/session/values.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::desktop {

enum class Mode : std::uint8_t { McpStdio, GenerateBindings, Window };

// `arguments` excludes the program path.
[[nodiscard]] Mode select_mode(std::span<const std::string_view> arguments);

struct McpArguments {
  std::filesystem::path bundle = {};
  McpScope scope = McpScope::ReadOnly;
  friend bool operator==(const McpArguments&, const McpArguments&) = default;
};

// The arguments after "--mcp-stdio", checked in order: "Expected an absolute
// bundle path after --mcp-stdio.", "Expected read-only or edit scope.",
// "Unexpected argument after the MCP scope.". The path may hold any bytes.
[[nodiscard]] std::expected<McpArguments, std::string> parse_mcp_arguments(
    std::span<const std::string_view> after_switch);

// The whole program: picks the mode and returns the exit status;
// `window_application` runs the window mode.
[[nodiscard]] int run(std::span<const std::string_view> arguments,
                      const std::function<int()>& window_application);

}  // namespace kelvo::desktop
