/*
 * Checks the access rule and the bridge key with tables of calls and the exact results expected.
 * The first test passes each row to `check_access` and compares the whole `std::expected`, so a
 * refusal has to match in its message and not only in being a refusal. The second runs pairs of
 * keys through `is_bridge_key`, then looks for the key in the text that `bridge_key_script`
 * returns.
 */
#include "desktop/webview/access.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop::webview {
namespace {

struct Call {
  std::string_view key;
  std::string_view window;
  bool local;
  std::expected<Route, std::string> expected;
};

// Puts the key as called into the message, so the row for "shell:dialog.open" expects "Command
// shell:dialog.open not allowed by ACL".
std::unexpected<std::string> refused(std::string_view key) {
  return std::unexpected("Command " + std::string(key) + " not allowed by ACL");
}

TEST(AccessRule, GrantsEachWindowItsOwnShellOperationsAndEveryCommandToLocalPages) {
  // Closing is granted to "web-import" and refused to "main", and dragging the other way round, so
  // one grant list shared by both windows would fail here.
  const Call calls[] = {
      {event_listen_key, "main", true, Route::Shell},
      {event_unlisten_key, "main", true, Route::Shell},
      {start_dragging_key, "main", true, Route::Shell},
      {close_window_key, "main", true, refused(close_window_key)},
      {event_listen_key, "web-import", true, Route::Shell},
      {event_unlisten_key, "web-import", true, Route::Shell},
      {close_window_key, "web-import", true, Route::Shell},
      {start_dragging_key, "web-import", true, refused(start_dragging_key)},
      {open_preview_key, "main", true, Route::Shell},
      {open_preview_key, "web-import", true, refused(open_preview_key)},
      // Operations no window is granted: maximising, dialogs, emitting.
      {"shell:window.toggle_maximize", "main", true, refused("shell:window.toggle_maximize")},
      {"shell:dialog.open", "main", true, refused("shell:dialog.open")},
      {"shell:event.emit", "web-import", true, refused("shell:event.emit")},
      // Interface commands, known or not, go to the dispatcher from local pages.
      {"desktop_info", "main", true, Route::Dispatcher},
      {"desktop_info", "web-import", true, Route::Dispatcher},
      {"no_such_command", "main", true, Route::Dispatcher},
      // A window label matches exactly, never as a pattern.
      {event_listen_key, "main2", true, refused(event_listen_key)},
      {event_listen_key, "", true, refused(event_listen_key)},
      // A remote page gets nothing at all.
      {"desktop_info", "main", false, refused("desktop_info")},
      {event_listen_key, "main", false, refused(event_listen_key)},
  };
  for (const auto& call : calls) {
    EXPECT_EQ(check_access(call.key, call.window, call.local), call.expected)
        << call.key << " from " << call.window << (call.local ? " (local)" : " (remote)");
  }
}

TEST(BridgeKey, OnlyTheWindowsOwnKeyPasses) {
  constexpr std::string_view key = "0f5c2a9e-7d41-4b8e-9a03-5e6d7c8b9a10";
  struct Case {
    std::string_view presented;
    std::string_view key;
    bool passes;
  };
  // The one-character and prefix rows differ from the key only at its end, so a comparison that
  // stops early would let them pass.
  const Case cases[] = {
      {key, key, true},
      {"", key, false},                                      // a frame that was never given it
      {"0f5c2a9e-7d41-4b8e-9a03-5e6d7c8b9a11", key, false},  // one character off
      {"0f5c2a9e-7d41-4b8e-9a03-5e6d7c8b9a1", key, false},   // a prefix
      {"", "", false},                                       // no key is no key
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_bridge_key(c.presented, c.key), c.passes) << "'" << c.presented << "'";
  // The script is searched as text and not run, so changing its spacing or quotes fails this check
  // even if it behaves the same.
  const std::string script = bridge_key_script(key);
  EXPECT_NE(script.find(std::string("key: '") + std::string(key) + "'"), std::string::npos)
      << script;
}

}  // namespace
}  // namespace kelvo::desktop::webview
