// Failures of the SQLite access layer: a failed SQLite call with its result
// code and SQLite's own message, or a column that did not hold what the
// query expected.
// Plain values, safe from any thread.
#pragma once

#include <expected>
#include <string>

namespace kelvo::store::sqlite {

struct Error {
  int code = 0;              // SQLite's extended result code
  std::string message = {};  // SQLite's text, shown unchanged
  friend bool operator==(const Error&, const Error&) = default;
};

[[nodiscard]] inline const std::string& to_string(const Error& error) { return error.message; }

using Status = std::expected<void, Error>;
template <class T>
using Result = std::expected<T, Error>;

}  // namespace kelvo::store::sqlite
