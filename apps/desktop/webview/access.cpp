#include "desktop/webview/access.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace kelvo::desktop::webview {
namespace {

struct Grant {
  std::string_view key;
  std::string_view window;  // matched exactly: no patterns
};

// Resolved from the two capabilities "desktop" (window "main") and
// "web-import"; nothing is added while the program runs.
constexpr std::array grants{
    Grant{event_listen_key, "main"},   Grant{event_listen_key, "web-import"},
    Grant{event_unlisten_key, "main"}, Grant{event_unlisten_key, "web-import"},
    Grant{start_dragging_key, "main"}, Grant{close_window_key, "web-import"},
    Grant{open_preview_key, "main"},
};

}  // namespace

bool is_shell_key(std::string_view key) { return key.starts_with("shell:"); }

std::expected<Route, std::string> check_access(std::string_view key, std::string_view window_label,
                                               bool local_origin) {
  const bool shell = is_shell_key(key);
  if (!shell && local_origin) return Route::Dispatcher;
  // Every grant holds for local pages only, so a remote page gets nothing.
  const bool granted = local_origin && std::ranges::any_of(grants, [&](const Grant& grant) {
                         return grant.key == key && grant.window == window_label;
                       });
  if (granted) return Route::Shell;
  return std::unexpected(fmt::format("Command {} not allowed by ACL", key));
}

std::string bridge_key_script(std::string_view key) {
  // The wrapper replaces the handler's method for good, so no later script
  // of the page can take the key off its calls or read it. The handler is
  // a binding object that the engine may collect and make anew, without
  // the wrapper, once nothing refers to it: the window, which lives as long
  // as the page, keeps it under a symbol of its own.
  return fmt::format(
      "(() => {{ const handler = window.webkit && window.webkit.messageHandlers && "
      "window.webkit.messageHandlers.kelvo; if (!handler) return; "
      "const post = handler.postMessage.bind(handler); "
      "Object.defineProperty(handler, 'postMessage', {{ value: (message) => "
      "post(Object.assign({{}}, message, {{ key: '{}' }})), writable: false, configurable: false "
      "}}); Object.defineProperty(window, Symbol(), {{ value: handler }}); }})();",
      key);
}

bool is_bridge_key(std::string_view presented, std::string_view key) {
  if (key.empty() || presented.size() != key.size()) return false;
  // Every byte is compared, so the time taken tells nothing of the key.
  unsigned difference = 0;
  for (std::size_t at = 0; at < key.size(); ++at)
    difference |= static_cast<unsigned char>(presented[at]) ^ static_cast<unsigned char>(key[at]);
  return difference == 0;
}

}  // namespace kelvo::desktop::webview
