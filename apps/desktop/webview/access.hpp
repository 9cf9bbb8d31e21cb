// The access rule for calls that a window's page makes through the bridge.
// Keys of the shell's own operations start with "shell:"; every other key
// names an interface command, which a page of our own origin may call from
// any window. Shell operations are granted per window from a fixed table,
// to local pages only. Pure and safe from any thread.
//
// The bridge is visible to every frame of a page, and the call itself does
// not say which frame sent it. So each window holds a secret key that only
// its top frame is given, by a script the window runs there before the
// page's own; every call of the top frame carries it. A call without it
// comes from a frame inside the page (a preview) and is never answered.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kelvo::desktop::webview {

// Where an allowed call goes.
enum class Route : std::uint8_t {
  Dispatcher,  // an interface command: handed to `App::invoke`
  Shell,       // one of the shell's own operations granted to the window
};

// Keys of the shell's own operations that some window is granted.
inline constexpr std::string_view event_listen_key = "shell:event.listen";
inline constexpr std::string_view event_unlisten_key = "shell:event.unlisten";
inline constexpr std::string_view start_dragging_key = "shell:window.start_dragging";
inline constexpr std::string_view close_window_key = "shell:window.close";
// Hands a preview page to the shell and answers its one-time address.
inline constexpr std::string_view open_preview_key = "shell:preview.open";

// Whether `key` names one of the shell's own operations.
[[nodiscard]] bool is_shell_key(std::string_view key);

// Checks one call of `key` from the page of window `window_label`;
// `local_origin` is true when that page was served from our embedded assets.
// Refused: "Command <key> not allowed by ACL", with the key as called.
[[nodiscard]] std::expected<Route, std::string> check_access(std::string_view key,
                                                             std::string_view window_label,
                                                             bool local_origin);

// The script that makes every call of the top frame's bridge "kelvo" carry
// `key` under "key"; `key` is text of letters, digits and hyphens.
[[nodiscard]] std::string bridge_key_script(std::string_view key);

// Whether a call presented the window's key; compared in constant time.
[[nodiscard]] bool is_bridge_key(std::string_view presented, std::string_view key);

}  // namespace kelvo::desktop::webview
