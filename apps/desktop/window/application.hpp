// The window application: `kelvo` started without a command-line mode.
//
// Start-up, in order: the single-instance claim (a second launch hands its
// "kelvo:" links to the first, which passes them to web import, or brings
// its main window to the front when there are none, and ends with status
// 0); the data folder, created owner-only; the session on the sample
// production at "sample-production.kelvo" inside it, opened, or created and
// seeded (a refused sample starts the window on a stand-in that shows why:
// start.hpp); the change poll; the Live background sync; the main window;
// the "kelvo:" links among the arguments, passed to web import. Any other
// failing step prints "Failed to setup app: <text>" and the process ends
// with 101.
//
// The application ends when its window closes or on SIGINT or SIGTERM,
// which end the loop the same way. The Live background sync is told to stop
// (an exchange under way lets go at once); the exit sequence then takes the
// session lock, ends the Live credentials, stops the in-app MCP server and
// saves a writable on-disk project so that its database is self-contained;
// a failure prints "Could not close the active project cleanly: <text>" and
// does not change the exit status.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kelvo::desktop::window {

// The application's identifier: the name of its data folder and of its
// single-instance lock and socket.
inline constexpr std::string_view identifier = "app.kelvo.desktop";
inline constexpr int setup_failure_status = 101;

// Runs the window application with `arguments` (program path excluded) and
// returns the exit status.
[[nodiscard]] int run_window_application(std::span<const std::string> arguments);

}  // namespace kelvo::desktop::window
