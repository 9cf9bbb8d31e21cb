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

#include <expected>
#include <string>
#include <string_view>

namespace kelvo::url {

enum class HostKind : std::uint8_t { Special, Opaque };

// `input` is the host as it stands between "//" (or userinfo's "@") and
// the port; never empty here.
[[nodiscard]] std::expected<std::string, UrlError> parse_host(std::string_view input,
                                                              HostKind kind);

}  // namespace kelvo::url
