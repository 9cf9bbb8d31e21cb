/*
 * Builds the shared cell formats as plain values. Each maker returns a fresh Format with a few
 * fields set, and the modifiers take theirs by value, so they change a copy and leave a format
 * passed as a variable untouched.
 */
#include "export/xlsx/format.hpp"

#include <utility>

namespace kelvo::exports::xlsx {

Format header() { return {.bold = true, .bottom = Border::Medium, .border_color = ink}; }

Format total() { return {.bold = true, .top = Border::Thin, .border_color = ink}; }

Format text() { return {.number_format = "@"}; }

Format money() { return {.number_format = "#,##0.00"}; }

Format total_money() { return with_number_format(total(), "#,##0.00"); }

Format percent() { return {.number_format = "0.00%"}; }

Format with_number_format(Format format, std::string_view number_format) {
  format.number_format = number_format;
  return format;
}

Format made_bold(Format format) {
  format.bold = true;
  return format;
}

Format aligned(Format format, Align align) {
  format.align = align;
  return format;
}

}  // namespace kelvo::exports::xlsx
