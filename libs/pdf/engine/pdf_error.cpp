/*
 * Prefixes an error's detail according to its kind.
 */
#include "pdf/engine/pdf_error.hpp"

#include <fmt/format.h>

namespace kelvo::pdf {

std::string to_string(const PdfError& error) {
  switch (error.kind) {
    case PdfErrorKind::Data:
      return fmt::format("invalid report data: {}", error.detail);
    case PdfErrorKind::Render:
      return fmt::format("could not render the report: {}", error.detail);
  }
  // Reached only by a kind value outside the enumerators, which keeps its bare detail.
  return error.detail;
}

}  // namespace kelvo::pdf
