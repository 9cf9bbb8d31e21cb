// The one error of every document operation, with the sentence the user
// sees. Plain values; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::pdf {

enum class PdfErrorKind : std::uint8_t {
  Data,    // the request names something missing or unprintable
  Render,  // the typesetting engine failed; the detail is its diagnostics
};

struct PdfError {
  PdfErrorKind kind = PdfErrorKind::Data;
  std::string detail = {};
  friend bool operator==(const PdfError&, const PdfError&) = default;
};

[[nodiscard]] inline PdfError data_error(std::string detail) {
  return {.kind = PdfErrorKind::Data, .detail = std::move(detail)};
}
[[nodiscard]] inline PdfError render_error(std::string detail) {
  return {.kind = PdfErrorKind::Render, .detail = std::move(detail)};
}

// "invalid report data: {detail}" or "could not render the report: {detail}".
[[nodiscard]] std::string to_string(const PdfError& error);

}  // namespace kelvo::pdf
