// Which service origins Live talks to. An origin must first be one the
// service could be at: https, or http on a local test host ("localhost",
// "127.0.0.1", "[::1]"), any port, no path but "/", no query, fragment or
// credentials. It must then be one this build trusts with a token: the
// build's configured origin, or (in builds without one, or whose own origin
// is local) any local test host over either scheme. A bundle naming another
// server in its enrollment is refused before anything is sent.
// Any caller, any thread: pure functions.
#pragma once

#include "desktop/live/transport/error.hpp"
#include "url/url.hpp"

#include <expected>
#include <optional>
#include <string_view>

namespace kelvo::desktop::live {

// The origin parsed, its text ending in "/". InvalidOrigin: not a URL;
// OriginRefused: a scheme, host or part no Live origin has.
[[nodiscard]] std::expected<url::Url, TransportError> checked_origin(std::string_view text);

// Whether `origin` (as checked_origin returns it) may receive a token in a
// build configured with `build_origin` (none when unset).
[[nodiscard]] bool trusted_origin(const url::Url& origin,
                                  std::optional<std::string_view> build_origin);

// The origin this build was configured with, if any.
[[nodiscard]] std::optional<std::string_view> build_live_origin();

}  // namespace kelvo::desktop::live
