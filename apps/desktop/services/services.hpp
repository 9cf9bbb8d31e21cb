// The services the desktop core asks of its platform: file panels, message
// dialogs, the file manager, the Trash, event delivery to the windows, the
// windows themselves, the recent-projects list and the MCP connection
// settings; beside them, the application's
// per-user preferences. The core holds the platform's services only
// through these interfaces, so every test
// drives it with scripted stand-ins (testing/test_app.hpp) and the GTK/GIO
// implementations live in shell/.
//
// Each implementation states its own thread safety; the core calls every
// service from worker threads, several at a time.
#pragma once

#include "mcp/scope.hpp"
#include "store/snapshot/summary.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop {

namespace preferences {
class Preferences;
}  // namespace preferences

// A failure a user reads: one complete sentence, or a platform's own text.
using Failure = std::string;
using Outcome = std::expected<void, Failure>;

// One filter of a file panel: its name and its extensions, without dots.
struct PanelFilter {
  std::string name = {};
  std::vector<std::string> extensions = {};
  friend bool operator==(const PanelFilter&, const PanelFilter&) = default;
};

enum class PanelMode : std::uint8_t {
  Folder,  // choose one folder
  File,    // choose one existing file
  Save,    // choose a place to write
};

struct PanelRequest {
  PanelMode mode = PanelMode::File;
  std::string title = {};
  std::vector<PanelFilter> filters = {};  // offered as given, nothing added
  std::string initial_name = {};          // Save only
  friend bool operator==(const PanelRequest&, const PanelRequest&) = default;
};

// Receives the panel's answer: a chosen local path, or none on a cancel.
using PanelAnswer = std::move_only_function<void(std::optional<std::filesystem::path>)>;

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Shows the panel and returns at once. `answer` is called at most once,
  // from any thread; a service that drops it uncalled answers nothing.
  virtual void show(PanelRequest request, PanelAnswer answer) = 0;
};

enum class MessageKind : std::uint8_t { Info, Warning, Error };

// The two buttons of a question: accepting answers true, anything else false.
struct MessageButtons {
  std::string accept = {};
  std::string cancel = {};
  friend bool operator==(const MessageButtons&, const MessageButtons&) = default;
};

struct MessageRequest {
  std::string title = {};  // empty: the dialog's default title
  std::string text = {};
  MessageKind kind = MessageKind::Info;
  std::optional<MessageButtons> buttons = {};  // none: one button that only closes it
  friend bool operator==(const MessageRequest&, const MessageRequest&) = default;
};

// Receives whether the accept button was pressed.
using MessageAnswer = std::move_only_function<void(bool accepted)>;

class MessageDialogs {
 public:
  virtual ~MessageDialogs() = default;
  // Shows the dialog, without a parent window, and returns at once.
  // `answer` is called at most once, from any thread; a service that drops
  // it uncalled answers nothing.
  virtual void show(MessageRequest request, MessageAnswer answer) = 0;
};

// A second window of our own: its label, its embedded page, its title and
// its inner size in logical pixels; everything else the shell's defaults.
struct WindowRequest {
  std::string label = {};
  std::string page = {};  // a file of the embedded interface, "web-import.html"
  std::string title = {};
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowRequest&, const WindowRequest&) = default;
};

// The application's windows by label. Every window shows only pages of our
// own origin under the same access rule and content policy as the main one.
// A failure is the platform's text.
class Windows {
 public:
  virtual ~Windows() = default;
  // Whether a window labelled `label` is open.
  [[nodiscard]] virtual bool find(std::string_view label) = 0;
  // Opens a new window, not focused by hand; fails when the label is taken.
  [[nodiscard]] virtual Outcome create(const WindowRequest& request) = 0;
  [[nodiscard]] virtual Outcome unminimize(std::string_view label) = 0;
  [[nodiscard]] virtual Outcome focus(std::string_view label) = 0;
  [[nodiscard]] virtual Outcome close(std::string_view label) = 0;
  // Delivers the event to the window labelled `label` alone.
  [[nodiscard]] virtual Outcome emit_to(std::string_view label, std::string_view name,
                                        std::string payload_json) = 0;
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Shows the existing item at `path` selected in the file manager and
  // returns once it was handed over. The failure is the sentence to show.
  [[nodiscard]] virtual Outcome reveal(const std::filesystem::path& path) = 0;
};

class Trash {
 public:
  virtual ~Trash() = default;
  // Moves the item at `path` into the user's Trash. It is never deleted
  // instead: an item that cannot be trashed stays where it is and the
  // platform's text is the failure.
  [[nodiscard]] virtual Outcome move_to_trash(const std::filesystem::path& path) = 0;
};

class EventSink {
 public:
  virtual ~EventSink() = default;
  // Delivers the event `name` with its JSON payload to every window.
  [[nodiscard]] virtual Outcome emit(std::string_view name, std::string payload_json) = 0;
};

class RecentProjects {
 public:
  virtual ~RecentProjects() = default;
  // Puts the project at `path` first in the list with these figures.
  [[nodiscard]] virtual Outcome note_summary(const std::filesystem::path& path,
                                             const store::summary::BundleSummary& summary) = 0;
  // Drops the project at `path` from the list.
  [[nodiscard]] virtual Outcome remove_project(const std::filesystem::path& path) = 0;
  // Stamps the listed project at `path` as opened now.
  [[nodiscard]] virtual Outcome note_opened(const std::filesystem::path& path) = 0;
};

// How the in-app MCP server is to be reached: its port, its scope and that
// scope's bearer token.
struct McpConnectionSettings {
  std::uint16_t port = 0;
  mcp::McpScope scope = mcp::McpScope::ReadOnly;
  std::string bearer_token = {};
  friend bool operator==(const McpConnectionSettings&, const McpConnectionSettings&) = default;
};

class McpConnectionSource {
 public:
  virtual ~McpConnectionSource() = default;
  // The settings as kept now, a scope without a token given a new one
  // (saved before it is returned). The failure is the sentence to show.
  [[nodiscard]] virtual std::expected<McpConnectionSettings, Failure> mcp_connection_settings() = 0;
};

// The application's handle on its services, as every command receives it.
struct Services {
  FileDialogs& dialogs;
  MessageDialogs& messages;
  Windows& windows;
  Launcher& launcher;
  Trash& trash;
  EventSink& events;
  RecentProjects& recent;
  preferences::Preferences& preferences;  // the per-user state of the data folder
  McpConnectionSource& mcp;
};

}  // namespace kelvo::desktop
