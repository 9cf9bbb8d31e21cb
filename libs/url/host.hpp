// Host parsing as URLs do it, returning the host's serialisation.
// Special schemes: percent-decoding, IDNA to ASCII (lower case, UTS #46
// mapping through libidn2), then an IPv4 address when the name ends in a
// number (decimal, octal "0…" and hex "0x…" parts, fewer than four parts
// filling the low bytes). "[…]" is an IPv6 address in either kind,
// written back compressed in lower case. Other schemes keep an opaque host
// as written, percent-encoding only controls and non-ASCII bytes. Pure
// functions, safe from any thread.
#pragma once

#include "url/error.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::url {

enum class HostKind : std::uint8_t { Special, Opaque };

// `input` is the host as it stands between "//" (or userinfo's "@") and
// the port; never empty here.
[[nodiscard]] std::expected<std::string, UrlError> parse_host(std::string_view input,
                                                              HostKind kind);

struct HostAndPort {
  std::string host = {};                   // serialised, as parse_host gives it
  std::optional<std::uint16_t> port = {};  // none when absent or empty
  friend bool operator==(const HostAndPort&, const HostAndPort&) = default;
};

// `input` is a host with an optional ":" and port, as a URL's authority
// holds them after its userinfo and as an HTTP Host header carries them; a
// colon inside "[…]" is the address's own. MissingHost: nothing before the
// port; InvalidPort: a port that is not digits only or is past 65535;
// otherwise parse_host's errors. The port is kept as given, a scheme's
// default too.
[[nodiscard]] std::expected<HostAndPort, UrlError> parse_host_and_port(std::string_view input,
                                                                       HostKind kind);

}  // namespace kelvo::url
