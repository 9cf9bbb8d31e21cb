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

}  // namespace kelvo::desktop::webview
