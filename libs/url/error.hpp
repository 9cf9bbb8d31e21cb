// Why a text is not a URL. One enumerator per failure the parser tells
// apart; none of them is shown to a user as it is.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvo::url {

enum class UrlError : std::uint8_t {
  MissingScheme,  // no "scheme:" at the start, and there is no base to resolve against
  MissingHost,    // a special scheme with an empty host
  InvalidPort,    // not digits only, or past 65535
  InvalidDomain,  // IDNA refused the name, or it holds a forbidden code point
  InvalidIpv4,    // ends in a number but is not an IPv4 address
  InvalidIpv6,    // between brackets but not an IPv6 address
  InvalidHost,    // an opaque host with a forbidden code point
};

// A short lower-case description, for diagnostics and tests.
[[nodiscard]] std::string_view to_string(UrlError error);

}  // namespace kelvo::url
