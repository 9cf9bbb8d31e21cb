// The document and export requests the interface sends with a command call.
// They travel one way, interface to application: each has a JSON reader and
// an interface type definition, both derived from the Describe entries here.
// A PDF request is the document request of the PDF library and an export
// request that of the export library, each taken from its library's list.
#pragma once

#include "core/json/json.hpp"
#include "export/formats/export_formats.hpp"
#include "pdf/project/document_kinds.hpp"

namespace kelvo::desktop::output {

// A PDF document request: `compact` on the wire is the call sheet's layout.
struct PdfReport : pdf::Report {
  using variant_type = pdf::Report;
  using variant_type::variant_type;
};

// An export request: the export library's request, its variants and their
// fields taken from the library's list of export formats.
struct ExportFormat : exports::ExportRequest {
  using variant_type = exports::ExportRequest;
  using variant_type::variant_type;
};

}  // namespace kelvo::desktop::output

namespace kelvo::json {

namespace out = desktop::output;

template <>
struct Describe<out::PdfReport> {
  static constexpr std::string_view name = "PdfReport";
  static constexpr std::string_view module = "kelvo_desktop::output";
  static constexpr auto variants = pdf::request_variants;
};

template <>
struct Describe<out::ExportFormat> {
  static constexpr std::string_view name = "ExportFormat";
  static constexpr std::string_view module = "kelvo_desktop::output";
  static constexpr auto variants = exports::export_request_variants;
};

}  // namespace kelvo::json
