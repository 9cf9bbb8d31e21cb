// Every failure of the Live transport, each a complete sentence for the
// user that callers pass on unchanged. The background task tells three of
// them apart by their text (Rejected, Expired, Forbidden).
// Any caller, any thread; no shared state.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvo::desktop::live {

enum class TransportError : std::uint8_t {
  InvalidOrigin,          // the origin text is not a URL
  OriginRefused,          // not an origin this build may send a token to
  NetworkingUnavailable,  // the HTTP client could not be built
  InvalidSession,         // the token is empty, too long or not printable ASCII
  InvalidIdentifier,      // a path segment that is empty, "." or ".."
  PayloadTooLarge,        // a JSON body over the sync payload limit
  Unreachable,            // no reply head: connecting, sending or a time-out failed
  Rejected,               // 400 or 422
  Expired,                // 401
  Forbidden,              // 403
  Conflict,               // 409
  Failed,                 // every other status outside 2xx, redirects included
  ResponseTooLarge,       // a reply body over the caller's limit, announced or received
  Interrupted,            // the reply body broke off or ran out of time
  InvalidResponse,        // the reply body is not the expected JSON
  AssetTooLarge,          // an asset over 32 MiB, refused before any request
  Cancelled,              // the caller's cancel token stopped the transfer or wait
};

[[nodiscard]] std::string_view to_string(TransportError error);

}  // namespace kelvo::desktop::live
