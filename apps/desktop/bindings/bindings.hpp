// The interface bindings module: one typed function per catalogue command,
// one typed handle per event and a declaration for every named type they
// reach, as TypeScript source the web interface is compiled against. Its
// content follows from the catalogue and the types' own descriptions alone,
// so the same program always writes the same bytes.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/session/events.hpp"

#include <expected>
#include <filesystem>
#include <span>
#include <string>

namespace kelvo::desktop {

// The module text. Fails, naming the items, when two commands would get the
// same member name or a type's name would shadow a name of the module's own.
[[nodiscard]] std::expected<std::string, std::string> render_bindings(
    std::span<const CommandDef> commands);

// Renders the catalogue's bindings and replaces `target` with them
// atomically (a temporary file beside it, flushed, then renamed). The
// failure is the rendering's or the file system's text.
[[nodiscard]] std::expected<void, std::string> export_bindings(const std::filesystem::path& target);

}  // namespace kelvo::desktop
