// The application's per-user data folder and the private files in it. The
// folder holds the preferences (with the MCP bearer token) and saved
// sessions, so it is readable by its owner alone, and so is every file in
// it that holds a token or a credential.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvo::desktop {

// The folder `identifier` inside $XDG_DATA_HOME, or inside ~/.local/share
// when that is unset or not absolute. "The data folder cannot be found: HOME
// is not set." when neither names a folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> data_folder_path(
    std::string_view identifier);

// Creates `folder` with mode 0700 (missing parents as ordinary folders) and
// narrows an existing one to 0700. The failure is the system's text.
[[nodiscard]] std::expected<void, std::string> ensure_data_folder(
    const std::filesystem::path& folder);

// Replaces `file` with `text` atomically (a temporary file beside it,
// flushed, renamed), readable and writable by the owner only (0600) from the
// moment it exists.
[[nodiscard]] std::expected<void, std::string> write_private_file(const std::filesystem::path& file,
                                                                  std::string_view text);

}  // namespace kelvo::desktop
