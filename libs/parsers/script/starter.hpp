// Script starter files: a small JSON document carrying a whole screenplay
// file, so a web tool can hand one over as a single text. `decode` checks
// the document and returns the screenplay's format and bytes, to be read by
// parse_script_bytes like the file itself; it reads no screenplay.
//
// The document is {"version": 1, "format": "Fdx" | "Fountain" | "Pdf",
// "source": text}, or the same three values as an array in that order; no
// other key. Fdx and Fountain sources are the screenplay text; a Pdf source
// is the file in strict standard Base64. Pure; safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/script/enums.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace kelvo::parsers::starter {

inline constexpr std::size_t max_starter_bytes = 16 * 1024 * 1024;

struct Starter {
  std::uint8_t version = 0;
  ScriptFormat format = ScriptFormat::Fountain;
  std::string source = {};
  friend bool operator==(const Starter&, const Starter&) = default;
};

enum class StarterErrorKind : std::uint8_t {
  TooLarge,            // over 16 MiB
  Json,                // not a starter document; `detail` is the JSON reader's text
  UnsupportedVersion,  // `detail` is the version read
  Pdf,                 // the Base64 does not decode; `detail` is the decoder's text
};

struct StarterError {
  StarterErrorKind kind = StarterErrorKind::Json;
  std::string detail = {};
  friend bool operator==(const StarterError&, const StarterError&) = default;
};

// The user-facing sentence of the error.
[[nodiscard]] std::string to_string(const StarterError& error);

struct Screenplay {
  ScriptFormat format = ScriptFormat::Fountain;
  std::string bytes = {};
  friend bool operator==(const Screenplay&, const Screenplay&) = default;
};

// The screenplay `document` carries. Checks in order: size (a document of
// exactly 16 MiB is read), JSON, version, Base64; the first failure wins.
[[nodiscard]] std::expected<Screenplay, StarterError> decode(std::string_view document);

}  // namespace kelvo::parsers::starter

template <>
struct kelvo::json::Describe<kelvo::parsers::starter::Starter> {
  static constexpr std::string_view name = "Starter";
  static constexpr std::string_view module = "kelvo_parsers::starter";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("version", &parsers::starter::Starter::version),
      field("format", &parsers::starter::Starter::format),
      field("source", &parsers::starter::Starter::source),
  };
};
