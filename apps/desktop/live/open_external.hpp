// Opening links of the application's online service in the user's browser.
// Only https addresses on the service domain (or a subdomain at any depth)
// or on the host of one of the service addresses fixed in the build pass;
// the normalised address is handed to `xdg-open` as its one argument, with
// no shell. Touches neither the project nor the Live session. An interface
// command, run by the dispatcher on a task thread; safe from any thread.
#pragma once

#include "desktop/ipc/command.hpp"
#include "url/url.hpp"

#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo::desktop::live {

// The service's own domain, in lower case.
inline constexpr std::string_view service_domain = "kelvo.app";

namespace open_external_error {
struct InvalidUrl {
  friend bool operator==(const InvalidUrl&, const InvalidUrl&) = default;
};
struct NotHttps {
  friend bool operator==(const NotHttps&, const NotHttps&) = default;
};
struct HostNotAllowed {
  friend bool operator==(const HostNotAllowed&, const HostNotAllowed&) = default;
};
struct LaunchFailed {
  std::string text = {};
  friend bool operator==(const LaunchFailed&, const LaunchFailed&) = default;
};
}  // namespace open_external_error

// "InvalidUrl", "NotHttps", "HostNotAllowed" or {"LaunchFailed": text}.
using OpenExternalError =
    std::variant<open_external_error::InvalidUrl, open_external_error::NotHttps,
                 open_external_error::HostNotAllowed, open_external_error::LaunchFailed>;

// The text parsed (WHATWG, no base) and normalised when it is allowed. In
// order: InvalidUrl when it does not parse; NotHttps for any scheme but
// https; HostNotAllowed for a user name, a password, an explicit port (443
// is dropped by parsing), no host, or a host that is neither the service
// domain, nor ends with "." and the service domain, nor the host of one of
// the build's service addresses. Hosts compare byte for byte as written.
[[nodiscard]] std::expected<url::Url, OpenExternalError> allowed_url(std::string_view text);

// Runs `xdg-open` (found on PATH) with `url` as its only argument, with the
// application's environment and standard streams, and waits for it. The
// system's text when it cannot start; "xdg-open returned exit status: N."
// or "xdg-open returned signal: N." when it fails.
[[nodiscard]] std::expected<void, std::string> launch(const std::string& url);

// allowed_url, then launch on a task of its own with the normalised text;
// LaunchFailed holds launch's text, or the task's failure text.
[[nodiscard]] std::expected<Null, OpenExternalError> open_external(App& app, std::string url);

}  // namespace kelvo::desktop::live

template <>
struct kelvo::json::Describe<kelvo::desktop::live::OpenExternalError> {
  static constexpr std::string_view name = "OpenExternalError";
  static constexpr std::string_view module = "kelvo_desktop::live";
  static constexpr auto variants = std::tuple{
      unit_variant<desktop::live::open_external_error::InvalidUrl>("InvalidUrl"),
      unit_variant<desktop::live::open_external_error::NotHttps>("NotHttps"),
      unit_variant<desktop::live::open_external_error::HostNotAllowed>("HostNotAllowed"),
      newtype_variant("LaunchFailed", &desktop::live::open_external_error::LaunchFailed::text),
  };
};
