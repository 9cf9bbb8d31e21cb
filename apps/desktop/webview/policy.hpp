// The content security policy sent with every page we serve: the configured
// five directives plus a "script-src" holding "'self'" and one hash source
// per script asset. Pure; safe from any thread (nonces come from a
// thread-safe random source).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kelvo::desktop::webview {

// Scripts and workers load only from our own origin; pages open connections
// only to the bridge; inline styles apply.
inline constexpr std::string_view configured_policy =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; "
    "connect-src ipc: http://ipc.localhost; object-src 'none'; base-uri 'none'";

// Placeholders a page may carry where it wants a fresh nonce.
inline constexpr std::string_view script_nonce_placeholder = "{{kelvo-script-nonce}}";
inline constexpr std::string_view style_nonce_placeholder = "{{kelvo-style-nonce}}";

struct ComposedPage {
  std::string text = {};    // the page with every placeholder replaced
  std::string header = {};  // value of "Content-Security-Policy"
  friend bool operator==(const ComposedPage&, const ComposedPage&) = default;
};

// Composes the header for one page from `policy` and the page's hash
// sources ("'sha256-…'", in the order given). Each placeholder becomes a
// fresh random decimal number whose "'nonce-<n>'" source joins the matching
// directive ("script-src" or "style-src", created when missing, with
// "'self'" first) before the hashes. Never fails.
[[nodiscard]] ComposedPage compose_policy(std::string_view policy, std::string page_text,
                                          std::span<const std::string_view> script_hashes,
                                          std::span<const std::string_view> style_hashes);

}  // namespace kelvo::desktop::webview
