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
// narrows an existing one to 0700, then removes the temporaries a write
// killed part-way left in it (files::remove_leftovers). The application
// calls this at start. The failure is the system's text.
[[nodiscard]] std::expected<void, std::string> ensure_data_folder(
    const std::filesystem::path& folder);

// A failed private write: the system's text, and whether it was the final
// rename that failed (the file then keeps its old content).
struct PrivateWriteError {
  bool persisting = false;
  std::string text = {};
};

// Replaces `file` with `text` atomically: a temporary file beside it created
// exclusively (never through a link) and 0600 from the moment it exists,
// written, flushed, renamed over `file`, then the folder flushed so the
// rename survives a crash. A failure before the rename leaves `file` as it
// was and removes the temporary file; a failure to create it carries
// " at path " and its quoted path.
[[nodiscard]] std::expected<void, PrivateWriteError> replace_private_file(
    const std::filesystem::path& file, std::string_view text);

// As replace_private_file, the failure as its text alone.
[[nodiscard]] std::expected<void, std::string> write_private_file(const std::filesystem::path& file,
                                                                  std::string_view text);

}  // namespace kelvo::desktop
