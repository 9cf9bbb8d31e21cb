// Desktop starter files, ".kelvo-starter.json" of at most 64 KiB, and the
// native route a starter link starts: the web-import window brought
// forward, a file panel, the file read and built into a sandbox before
// anything is asked, a confirmation, and the sandbox opened. The route runs
// once at a time: a starter link that comes while one runs is dropped. Its
// failures are shown in an error dialog; a cancel ends it quietly. Blocking
// calls for a task of their own; never for the GTK main loop.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/services/services.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::desktop::web_import {

enum class StarterKind : std::uint8_t { CallSheet = 0, Budget = 1 };

// "CallSheet" or "Budget", exactly; none for every other format.
[[nodiscard]] std::optional<StarterKind> kind(std::string_view format);

struct StarterFile {
  std::string title = {};  // as the new project will carry it, before trimming
  std::string contents = {};
  friend bool operator==(const StarterFile&, const StarterFile&) = default;
};

// The starter at `path` of the `expected` kind. Fails, in this order, with
// "Choose a desktop starter file." (no UTF-8 file name), "Choose a
// .kelvo-starter.json file." (another suffix, ASCII case aside, or not a
// regular file), the system's text, "The desktop starter file is too
// large." (past 65,536 bytes, never read further), the JSON reader's text
// for the header, and "The selected file is a different kind of desktop
// starter.". Without a "title" the file name titles it, the suffix cut and
// every hyphen a space.
[[nodiscard]] Answer<StarterFile> read(const std::filesystem::path& path, StarterKind expected);

// The file panel, then `read`: none when the user cancelled.
[[nodiscard]] Answer<std::optional<StarterFile>> choose(App& app, StarterKind kind);

// Builds the sandbox, asks the user to confirm (warning of discarded work
// when there is any) and opens it, then closes the web-import window. A
// "Cancel" ends it quietly, the open project untouched.
[[nodiscard]] Outcome open_chosen(App& app, StarterFile file);

// The whole route for a starter link of `kind`.
void open_native(App& app, StarterKind kind);

}  // namespace kelvo::desktop::web_import
