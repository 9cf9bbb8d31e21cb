// Export files that never replace anything: the target must not exist when
// the export starts, and the finished bytes take the target name only by a
// move that refuses to replace a file, so a file that appeared meanwhile is
// kept and a half-written file never carries the name. Neither function
// creates folders. Exported files are readable and writable by the owner
// alone (0600, whatever the umask) whichever way they are written. Safe from
// any thread; `save_new` blocks on the disk.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelvo::desktop::output {

// Fails with "Choose an export file." for a path without a parent, with the
// system's text when the test itself fails, with "<path> already exists.
// Choose a different filename." when the path exists, and with the
// export-folder refusal naming the target's folder when that folder is
// missing, is not a folder or cannot be written to. Every export calls it
// first, so it first clears what a killed export left in the system's
// temporary folder (files::remove_system_temp_leftovers).
[[nodiscard]] std::expected<void, std::string> ensure_new_target(const std::filesystem::path& path);

// Refuses a folder that cannot take the file as ensure_new_target does: it
// may have gone while the export rendered.
// First removes the program's abandoned temporaries from the target's
// folder (files::remove_leftovers), so an export killed earlier leaves
// nothing behind for long. Then writes `bytes` to a fresh temporary file
// beside the target, syncs it, moves it to the target without replacing and
// syncs the folder. Where the file system refuses exclusive moves, the
// target is created exclusively and written directly; a failed write removes
// it again.
[[nodiscard]] std::expected<void, std::string> save_new(const std::filesystem::path& path,
                                                        std::string_view bytes);

}  // namespace kelvo::desktop::output
