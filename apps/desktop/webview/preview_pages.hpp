// Pages rendered for a preview (a set pack, a crew call sheet) on their way
// into a sandboxed frame of the main window. The page hands the HTML over
// and gets a one-time address of our own scheme, which answers once, with
// a policy of its own: the preview's inline scripts and styles and data:
// images run, nothing loads or connects anywhere, and the document is
// sandboxed (scripts only, an opaque origin) even when opened on its own.
// It never carries the application's policy, whose script rules would stop
// the page's own scripts. Safe from any thread.
#pragma once

#include "desktop/webview/serve.hpp"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::desktop::webview {

inline constexpr std::string_view preview_policy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:; "
    "base-uri 'none'; form-action 'none'; sandbox allow-scripts";

// Where preview addresses live under an origin.
inline constexpr std::string_view preview_prefix = "/preview/";

// Previews handed over and not yet shown; the oldest goes first when more
// are waiting.
inline constexpr std::size_t max_waiting_previews = 8;

class PreviewPages {
 public:
  // Keeps `html` and answers its address, `origin` + "/preview/" + a fresh
  // random name that cannot be guessed.
  [[nodiscard]] std::string add(std::string_view origin, std::string html);

  // For a preview address of `origin`: the page, once, then 404 (as for a
  // name never handed out). None for any other address.
  [[nodiscard]] std::optional<Response> take(std::string_view uri, std::string_view origin);

 private:
  std::mutex mutex_;
  std::deque<std::pair<std::string, std::string>> waiting_;  // name, page; guarded by mutex_
};

}  // namespace kelvo::desktop::webview
