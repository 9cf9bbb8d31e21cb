/*
 * Maps each transport error to a fixed English sentence through one switch, with no state and no
 * failure path. The origin and TLS tests compare several of these sentences word for word, so
 * rewording one means changing the expected text there as well.
 */
#include "desktop/live/transport/error.hpp"

namespace kelvo::desktop::live {

// The view points at a string literal, so it stays valid for the whole program and needs no copy.
std::string_view to_string(TransportError error) {
  // With no default label, a compiler that warns about unhandled enumerators can point out one
  // added without a sentence.
  switch (error) {
    case TransportError::InvalidOrigin:
      return "Enter a valid Live service origin.";
    case TransportError::OriginRefused:
      return "Live requires an HTTPS origin or a local test origin.";
    case TransportError::NetworkingUnavailable:
      return "Live networking could not be initialized.";
    case TransportError::InvalidSession:
      return "A valid Live session is required.";
    case TransportError::InvalidIdentifier:
      return "Invalid Live project, member, or shoot day identifier.";
    case TransportError::PayloadTooLarge:
      return "Live data exceeds the sync payload limit.";
    case TransportError::Unreachable:
      return "Live could not be reached. Your local project remains available offline.";
    case TransportError::Rejected:
      return "The Live service rejected the request.";
    case TransportError::Expired:
      return "The Live session has expired. Sign in again.";
    case TransportError::Forbidden:
      return "This Live session does not permit the requested action.";
    case TransportError::Conflict:
      return "Live cannot accept changes for this project in its current state.";
    case TransportError::Failed:
      return "The Live service could not complete this request.";
    case TransportError::ResponseTooLarge:
      return "Live response exceeds the sync payload limit.";
    case TransportError::Interrupted:
      return "Live response was interrupted.";
    case TransportError::InvalidResponse:
      return "Live returned an invalid response.";
    case TransportError::AssetTooLarge:
      return "A Live asset exceeds 32 MiB.";
    case TransportError::Cancelled:
      return "The Live request was cancelled.";
  }
  // Reached only by a value that is no named enumerator, such as one cast from an integer; it
  // reads the same as Failed.
  return "The Live service could not complete this request.";
}

}  // namespace kelvo::desktop::live
