// The one error of every workbook writer: a refused parameter with its
// message, a row or column beyond the sheet, a text longer than a cell
// holds, or a failure of the XLSX writer itself. Plain values.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace kelvo::exports::xlsx {

struct WorkbookError {
  enum class Kind : std::uint8_t {
    Parameter,       // `message` says which value was refused
    RowColumnLimit,  // beyond 1,048,576 rows or 16,384 columns
    StringLength,    // a text past 32,767 characters
    Writer,          // `message` is the writer's own sentence
  };
  Kind kind = Kind::Writer;
  std::string message = {};
  friend bool operator==(const WorkbookError&, const WorkbookError&) = default;
};

// "Parameter error: 'Shoot dates must be valid Excel dates'.", "Row or
// column exceeds Excel's allowed limits (1,048,576 x 16,384).", "String
// exceeds Excel's limit of 32,767 characters.", or the writer's message.
[[nodiscard]] std::string to_string(const WorkbookError& error);

[[nodiscard]] WorkbookError parameter_error(std::string message);
[[nodiscard]] WorkbookError limit_error();

template <class T>
using Result = std::expected<T, WorkbookError>;
using Status = std::expected<void, WorkbookError>;

}  // namespace kelvo::exports::xlsx
