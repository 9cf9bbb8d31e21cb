/*
 * Unpacks a starter document into a screenplay's format and bytes, or an error that to_string can
 * word for the user. decode() stops at the first failed check, so each later step can rely on the
 * earlier ones.
 */
#include "parsers/script/starter.hpp"

#include "core/json/json.hpp"
#include "core/text/base64.hpp"

namespace kelvo::parsers::starter {

std::string to_string(const StarterError& error) {
  switch (error.kind) {
    case StarterErrorKind::TooLarge:
      return "Script starter files must be 16 MiB or smaller.";
    case StarterErrorKind::Json:
      return "Could not read the script starter: " + error.detail;
    case StarterErrorKind::UnsupportedVersion:
      return "Unsupported script starter version " + error.detail + ".";
    case StarterErrorKind::Pdf:
      return "Could not decode the PDF in the script starter: " + error.detail;
  }
  return {};
}

std::expected<Screenplay, StarterError> decode(std::string_view document) {
  // Tested before parsing, so an oversized document costs no JSON work.
  if (document.size() > max_starter_bytes) {
    return std::unexpected(StarterError{StarterErrorKind::TooLarge});
  }
  json::Result<Starter> starter = json::from_text<Starter>(document);
  if (!starter) {
    return std::unexpected(StarterError{StarterErrorKind::Json, json::to_string(starter.error())});
  }
  // Only versions that fit the 8-bit field arrive here: 2 is reported as unsupported, while 256
  // has already failed as JSON.
  if (starter->version != 1) {
    return std::unexpected(
        StarterError{StarterErrorKind::UnsupportedVersion, std::to_string(starter->version)});
  }
  if (starter->format != ScriptFormat::Pdf) {
    return Screenplay{starter->format, std::move(starter->source)};
  }
  // Only PDF sources are encoded; text formats have returned above with their source unchanged.
  std::expected<std::string, std::string> bytes = kelvo::text::decode_base64(starter->source);
  if (!bytes) return std::unexpected(StarterError{StarterErrorKind::Pdf, std::move(bytes.error())});
  return Screenplay{ScriptFormat::Pdf, std::move(*bytes)};
}

}  // namespace kelvo::parsers::starter
