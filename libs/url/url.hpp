// Absolute URLs after the WHATWG URL Standard, for every scheme: the
// parsed parts in their serialised forms and the text written back from
// them. Special schemes (http, https, ws, wss, ftp, file) get full host
// parsing (see host.hpp), "\" read as "/", the default port dropped and a
// path of at least "/"; other schemes keep an opaque host, or an opaque path
// when no "/" follows the colon ("kelvo:import?x" keeps "import"). Relative
// references are not resolved: there is never a base. Pure values and
// functions, safe from any thread.
#pragma once

#include "url/error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::url {

struct Url {
  std::string scheme = {};                      // lower case, without ":"
  std::string username = {};                    // percent-encoded
  std::string password = {};                    // percent-encoded
  std::optional<std::string> host = {};         // serialised; empty for "sc:///x" and "file:///x"
  std::optional<std::uint16_t> port = {};       // none when absent or the scheme's default
  std::vector<std::string> path = {};           // percent-encoded segments, "." and ".." applied
  std::optional<std::string> opaque_path = {};  // set instead of `path` for "sc:text"
  std::optional<std::string> query = {};        // without "?"; empty after a bare "?"
  std::optional<std::string> fragment = {};     // without "#"
  friend bool operator==(const Url&, const Url&) = default;
};

// Parses `text` as an absolute URL: leading and trailing controls and
// spaces trimmed, tabs and line breaks removed, then the standard's state
// machine without a base.
[[nodiscard]] std::expected<Url, UrlError> parse(std::string_view text);

// The URL's text form (the standard's href): parsing it gives the same Url.
[[nodiscard]] std::string serialize(const Url& url);

// http, https, ws, wss, ftp or file.
[[nodiscard]] bool is_special(std::string_view scheme);

}  // namespace kelvo::url
