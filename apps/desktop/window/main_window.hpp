// The main window, and the further windows the window service opens: each a
// GTK window holding one web view that shows our own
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
// Everything here runs on the GTK main thread; `WindowEvents::emit` and
// `GtkWindows` may be called from any thread.
#pragma once

#include "desktop/app/app.hpp"
#include "desktop/services/services.hpp"
#include "desktop/webview/serve.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <list>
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

  // Un-minimises the main window and gives it the keyboard focus.
  void present();
  // Sends `event` to the page of every window that subscribed to it.
  void deliver(std::string_view event, const std::string& payload_json);

  // The further windows, by label, in the same web context: our origin
  // only, the same bridge, access rule and content policy. Closing one of
  // them leaves the application running. A label not open fails with
  // "window not found: <label>"; opening a label that is open fails too.
  [[nodiscard]] bool has_window(std::string_view label) const;
  [[nodiscard]] Outcome open_window(const WindowRequest& request);
  [[nodiscard]] Outcome unminimize(std::string_view label);
  [[nodiscard]] Outcome focus(std::string_view label);
  [[nodiscard]] Outcome close(std::string_view label);
  // Sends `event` to the page of that window alone, when it subscribed.
  [[nodiscard]] Outcome deliver_to(std::string_view label, std::string_view event,
                                   const std::string& payload_json);

  // Null once the window was closed.
  [[nodiscard]] GtkWindow* gtk_window(std::string_view label = main_label) const;
  [[nodiscard]] WebKitWebView* view(std::string_view label = main_label) const;

  struct State;  // what the GTK callbacks reach

 private:
  explicit MainWindow(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

// The window service from any thread: each call runs on the GTK main loop
// and is waited for there; the loop itself never waits on a caller. Once
// detached, calls fail with "The application is closing." and none is left
// waiting.
class GtkWindows final : public Windows {
 public:
  // Calls go to `window` from now on; nullptr detaches (on the main thread).
  void attach(MainWindow* window);
  [[nodiscard]] bool find(std::string_view label) override;
  [[nodiscard]] Outcome create(const WindowRequest& request) override;
  [[nodiscard]] Outcome unminimize(std::string_view label) override;
  [[nodiscard]] Outcome focus(std::string_view label) override;
  [[nodiscard]] Outcome close(std::string_view label) override;
  [[nodiscard]] Outcome emit_to(std::string_view label, std::string_view name,
                                std::string payload_json) override;

  struct Call;
  struct Target {
    std::mutex mutex;
    MainWindow* window = nullptr;                   // guarded by mutex
    std::list<std::shared_ptr<Call>> waiting = {};  // guarded by mutex
  };

 private:
  [[nodiscard]] Outcome on_main_loop(std::move_only_function<Outcome(MainWindow&)> body);
  std::shared_ptr<Target> target_ = std::make_shared<Target>();
};

// Event delivery to every window from any thread: each event is handed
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
