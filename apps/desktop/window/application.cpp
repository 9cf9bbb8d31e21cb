#include "desktop/window/application.hpp"

#include "desktop/app/app.hpp"
#include "desktop/app/data_folder.hpp"
#include "desktop/catalogue/catalogue.hpp"
#include "desktop/live/background.hpp"
#include "desktop/preferences/preferences.hpp"
#include "desktop/shell/linux_services.hpp"
#include "desktop/web_import/web_import.hpp"
#include "desktop/webview/instance_message.hpp"
#include "desktop/window/assets.hpp"
#include "desktop/window/change_poll.hpp"
#include "desktop/window/exit_sequence.hpp"
#include "desktop/window/instance.hpp"
#include "desktop/window/main_window.hpp"
#include "desktop/window/start.hpp"
#include "mcp/http.hpp"
#include "store/files/leftovers.hpp"

#include <fmt/format.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

namespace kelvo::desktop::window {
namespace fs = std::filesystem;
namespace {

struct Platform {
  explicit Platform(preferences::Preferences& kept) : preferences(kept) {}
  shell::GtkFileDialogs dialogs;
  shell::GtkMessageDialogs messages;
  GtkWindows windows;
  shell::DesktopLauncher launcher;
  shell::GioTrash trash;
  WindowEvents events;
  preferences::Preferences& preferences;  // also the recent-projects list
  [[nodiscard]] Services services() {
    return Services{.dialogs = dialogs,
                    .messages = messages,
                    .windows = windows,
                    .launcher = launcher,
                    .trash = trash,
                    .events = events,
                    .recent = preferences,
                    .preferences = preferences,
                    .mcp = preferences};
  }
};

int setup_failed(std::string_view text) {
  fmt::print(stderr, "Failed to setup app: {}\n", text);
  return setup_failure_status;
}

struct Opened {
  fs::path data_folder;
  std::unique_ptr<preferences::Preferences> preferences;
  Session session;
};

// Fails only without a data folder: a refused sample still starts the window.
std::expected<Opened, std::string> open_start() {
  auto data_folder = data_folder_path(identifier);
  if (!data_folder) return std::unexpected(data_folder.error());
  if (auto made = ensure_data_folder(*data_folder); !made) return std::unexpected(made.error());
  store::files::remove_system_temp_leftovers();  // what a killed run's compiles left
  auto preferences = preferences::Preferences::load(*data_folder);
  auto session = start_session(*data_folder, *preferences);
  if (!session) return std::unexpected(session.error());
  return Opened{.data_folder = std::move(*data_folder),
                .preferences = std::move(preferences),
                .session = std::move(*session)};
}

gboolean quit_on_signal(gpointer /*data*/) {
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

int run_window_application(std::span<const std::string> arguments) {
  if (!gtk_init_check(nullptr, nullptr)) return setup_failed("The display cannot be opened.");
  auto instance = claim_instance(identifier, arguments);
  if (!instance) return setup_failed(instance.error());
  if (!*instance) return 0;

  // A signal during the start-up ends the loop as soon as it runs, so the
  // project is still closed cleanly.
  const unsigned interrupt = g_unix_signal_add(SIGINT, quit_on_signal, nullptr);
  const unsigned terminate = g_unix_signal_add(SIGTERM, quit_on_signal, nullptr);
  auto opened = open_start();
  if (!opened) return setup_failed(opened.error());
  Platform platform(*opened->preferences);
  App app(platform.services(), std::move(opened->session), catalogue());
  std::optional<ChangePoll> poll(std::in_place, app);
  std::jthread live_sync(
      [&app](std::stop_token stop) { live::background::run(app, std::move(stop)); });
  auto window = MainWindow::open(app, webview::embedded_assets(), opened->data_folder / "webview");
  if (!window) return setup_failed(window.error());
  platform.events.attach(window->get());
  platform.windows.attach(window->get());
  // A second launch without links brings the main window forward; links
  // belong to web import, like the ones this launch was given.
  (*instance)->listen([&app, &window](std::vector<std::string> links) {
    if (links.empty()) {
      (*window)->present();
    } else {
      web_import::launch_links(app, links);
    }
  });
  std::vector<std::string> start_links;
  std::ranges::copy_if(arguments, std::back_inserter(start_links), webview::is_kelvo_link);
  web_import::launch_links(app, start_links);

  gtk_main();
  g_source_remove(interrupt);
  g_source_remove(terminate);
  // The loop starts no exchange from here on, and one under way lets go.
  live_sync.request_stop();
  // Nothing may wait any more for the loop that just ended.
  platform.windows.attach(nullptr);
  platform.dialogs.close();
  platform.messages.close();

  if (auto closed = close_project(app); !closed) {
    fmt::print(stderr, "Could not close the active project cleanly: {}\n", closed.error());
  }
  poll.reset();
  live_sync = {};
  platform.events.attach(nullptr);
  return 0;
}

}  // namespace kelvo::desktop::window
