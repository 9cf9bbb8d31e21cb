// The deep links of the web tools, "kelvo://import" with at most one query:
// none shows the web-import window, "starter=budget" or
// "starter=call-sheet" starts the native starter route, and "result="
// followed by a web-tool result in URL-safe Base64 without padding hands
// that result over. Any web page can fire such a link, so everything is
// checked and anything else is dropped. Pure; safe from any thread.
#pragma once

#include "desktop/web_import/starter_file.hpp"
#include "desktop/web_result/result.hpp"
#include "url/url.hpp"

#include <cstddef>
#include <optional>
#include <variant>

namespace kelvo::desktop::web_import {

namespace import_link {
struct ShowWindow {
  friend bool operator==(const ShowWindow&, const ShowWindow&) = default;
};
struct OpenStarter {
  StarterKind kind = StarterKind::Budget;
  friend bool operator==(const OpenStarter&, const OpenStarter&) = default;
};
struct ToolResult {
  WebResult result = {};
  friend bool operator==(const ToolResult&, const ToolResult&) = default;
};
}  // namespace import_link

using ImportLink =
    std::variant<import_link::ShowWindow, import_link::OpenStarter, import_link::ToolResult>;

// Longest link taken, in bytes of its serialised form.
inline constexpr std::size_t max_link_bytes = 6000;

// What `link` asks for, or none when it fails a check: its serialised form
// past 6000 bytes; another scheme than "kelvo"; another host than "import"
// as written (no case folding); a path other than none or "/"; a user name,
// password, port or fragment; a query other than the exact starter ones or
// "result=" with a result that decodes (strictly, no percent-decoding),
// is UTF-8 and passes `result`.
[[nodiscard]] std::optional<ImportLink> check(const url::Url& link);

}  // namespace kelvo::desktop::web_import
