// The Linux implementations of the desktop services: file panels through
// GTK 3's GtkFileChooserNative (portal-aware), message dialogs through
// GtkMessageDialog, the Trash through GIO's
// g_file_trash, and revealing through the FileManager1 D-Bus interface with
// an `xdg-open` of the containing folder as the fallback. Nothing else of the
// program includes GTK or GIO.
//
// GtkFileDialogs and GtkMessageDialogs need GTK initialised and its main loop running (the window
// application's); panels are made on that loop's thread and answer from it.
// The Trash and the launcher may be called from any thread.
#pragma once

#include "desktop/services/services.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::desktop::shell {

// The answers of dialogs still open. When the application ends they are
// dropped, so that a caller waiting for one hears "channel closed" rather
// than waiting for a main loop that no longer runs. Safe from any thread.
template <class Answer>
class OpenAnswers {
 public:
  // Keeps `answer` under a new number; drops it at once when closed.
  std::uint64_t keep(Answer answer) {
    const std::lock_guard lock(mutex_);
    const std::uint64_t id = next_++;
    if (!closed_) kept_.emplace(id, std::move(answer));
    return id;
  }
  // The answer kept under `id`, taken out; none once it was dropped.
  std::optional<Answer> take(std::uint64_t id) {
    const std::lock_guard lock(mutex_);
    auto found = kept_.extract(id);
    if (found.empty()) return std::nullopt;
    return std::move(found.mapped());
  }
  // Drops every kept answer, and every one kept later.
  void close() {
    std::map<std::uint64_t, Answer> dropped;
    {
      const std::lock_guard lock(mutex_);
      closed_ = true;
      dropped.swap(kept_);
    }
  }

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, Answer> kept_;  // guarded by mutex_
  std::uint64_t next_ = 0;                // guarded by mutex_
  bool closed_ = false;                   // guarded by mutex_
};

class GtkFileDialogs final : public FileDialogs {
 public:
  void show(PanelRequest request, PanelAnswer answer) override;
  // Drops the answers of panels still open; later panels answer nothing.
  void close() { answers_.close(); }

 private:
  OpenAnswers<PanelAnswer> answers_;
};

class GtkMessageDialogs final : public MessageDialogs {
 public:
  void show(MessageRequest request, MessageAnswer answer) override;
  // Drops the answers of dialogs still open; later dialogs answer nothing.
  void close() { answers_.close(); }

 private:
  OpenAnswers<MessageAnswer> answers_;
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
