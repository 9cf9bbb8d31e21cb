// The main window: a GTK window holding one web view that shows our own
// pages, served from the embedded assets through the "kelvo-ui" URL scheme
// under the origin "kelvo-ui://app". The view never leaves that origin: other
// navigations (a dropped file's file:// address among them) and new windows
// are refused. Pages call in through the script message handler "kelvo",
// whose reply carries the result; calls from a page of any other origin are
// refused by the access rule, and so are shell operations the window is not
// granted. Only the top frame is given the window's bridge key, so a call
// from a frame inside the page (a preview) is never answered. A preview page
// handed over through "shell:preview.open" is served once at its one-time
// address, under its own sandboxing policy. Events reach only pages that
// subscribed to them.
//
// Everything here runs on the GTK main thread; `WindowEvents::emit` may be
// called from any thread.
#pragma once

#include "desktop/app/app.hpp"
#include "desktop/services/services.hpp"
#include "desktop/webview/serve.hpp"

#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

typedef struct _GtkWindow GtkWindow;
typedef struct _WebKitWebView WebKitWebView;

namespace kelvo::desktop::window {

inline constexpr std::string_view scheme = "kelvo-ui";
inline constexpr std::string_view origin = "kelvo-ui://app";
inline constexpr std::string_view main_label = "main";

class MainWindow {
 public:
  // Builds and shows the window with "index.html", its web data (local
  // storage) kept in `web_data`. Needs GTK initialised. Closing the window
  // ends the GTK main loop.
  [[nodiscard]] static std::expected<std::unique_ptr<MainWindow>, std::string> open(
      App& app, webview::AssetTable assets, const std::filesystem::path& web_data);
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  // Un-minimises the window and gives it the keyboard focus.
  void present();
  // Sends `event` to the page when it subscribed to it.
  void deliver(std::string_view event, const std::string& payload_json);

  // Null once the window was closed.
  [[nodiscard]] GtkWindow* gtk_window() const;
  [[nodiscard]] WebKitWebView* view() const;

  struct State;  // what the GTK callbacks reach

 private:
  explicit MainWindow(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// Event delivery to the main window from any thread: each event is handed
// to the GTK main loop, which delivers it when the window still exists.
class WindowEvents final : public EventSink {
 public:
  // Events go to `window` from now on; nullptr drops them.
  void attach(MainWindow* window);
  [[nodiscard]] Outcome emit(std::string_view name, std::string payload_json) override;

 private:
  struct Target {
    std::mutex mutex;
    MainWindow* window = nullptr;  // guarded by mutex
  };
  std::shared_ptr<Target> target_ = std::make_shared<Target>();
};

}  // namespace kelvo::desktop::window
