// The Linux implementations of the desktop services: file panels through
// GTK 3's GtkFileChooserNative (portal-aware), the Trash through GIO's
// g_file_trash, and revealing through the FileManager1 D-Bus interface with
// an `xdg-open` of the containing folder as the fallback. Nothing else of the
// program includes GTK or GIO.
//
// GtkFileDialogs needs GTK initialised and its main loop running (the window
// application's); panels are made on that loop's thread and answer from it.
// The Trash and the launcher may be called from any thread.
#pragma once

#include "desktop/services/services.hpp"

#include <string>
#include <vector>

namespace kelvo::desktop::shell {

class GtkFileDialogs final : public FileDialogs {
 public:
  void show(PanelRequest request, PanelAnswer answer) override;
};

class GioTrash final : public Trash {
 public:
  // Never falls back to deleting: GIO's text is the failure.
  [[nodiscard]] Outcome move_to_trash(const std::filesystem::path& path) override;
};

class DesktopLauncher final : public Launcher {
 public:
  [[nodiscard]] Outcome reveal(const std::filesystem::path& path) override;
};

// Runs the program `argv[0]` (found on PATH) with its arguments, no shell in
// between, inheriting the standard streams, and waits for it. Fails with
// the system's text when it cannot start, or "The file manager could not
// reveal the project (exit status: N)." / "(signal: N)." when it ends
// unsuccessfully.
[[nodiscard]] Outcome run_file_manager(const std::vector<std::string>& argv);

}  // namespace kelvo::desktop::shell
