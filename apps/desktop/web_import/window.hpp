// The web-import window: a small second window "web-import" showing the
// page "web-import.html", titled "Import to Kelvo", 540 by 580. One window
// operation runs at a time (the window gate, served in the order asked), so
// two links, or a link and the interface, never both create it. Safe from
// any thread but the GTK main loop's, which must never wait on it.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"

#include <string_view>

namespace kelvo::desktop::web_import {

inline constexpr std::string_view window_label = "web-import";
// Told to the web-import page alone, without a payload, when the window was
// already open; a page that just loaded takes the result by itself.
inline constexpr std::string_view result_ready_event = "web-result-ready";

// Brings the window forward: un-minimised (a failure ignored), focused and
// sent "web-result-ready" when open, else created. A creation that fails
// while another made the window meanwhile counts as finding it. The
// failure is the window service's text.
[[nodiscard]] Answer<Null> show_web_import(App& app);

// Closes the window when it is open; a failure is ignored.
void close_web_import(App& app);

}  // namespace kelvo::desktop::web_import
