/*
 * Maps each error kind to one sentence for display and builds the parameter and limit errors.
 */
#include "export/xlsx/workbook_error.hpp"

#include <utility>

namespace kelvo::exports::xlsx {

std::string to_string(const WorkbookError& error) {
  switch (error.kind) {
    case WorkbookError::Kind::Parameter:
      return "Parameter error: '" + error.message + "'.";
    case WorkbookError::Kind::RowColumnLimit:
      return "Row or column exceeds Excel's allowed limits (1,048,576 x 16,384).";
    case WorkbookError::Kind::StringLength:
      return "String exceeds Excel's limit of 32,767 characters.";
    // Leaves the switch so that the stored message is returned as it is.
    case WorkbookError::Kind::Writer:
      break;
  }
  return error.message;
}

WorkbookError parameter_error(std::string message) {
  return {.kind = WorkbookError::Kind::Parameter, .message = std::move(message)};
}

// The message stays empty because to_string supplies the text from the kind alone.
WorkbookError limit_error() { return {.kind = WorkbookError::Kind::RowColumnLimit}; }

}  // namespace kelvo::exports::xlsx
