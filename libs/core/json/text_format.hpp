// Number and string spellings shared by the writer and the error messages.
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::json {

// Shortest text that reads back as `value`: "35.0", "0.1", "1e20", "1.5e-7".
// Only for finite values; the writer turns the others into null.
void append_float(std::string& out, double value);
[[nodiscard]] std::string format_float(double value);

// `value` as a JSON string literal, quotes included: `"`, `\` and control
// characters escaped, everything else (non-ASCII too) kept as it is.
void append_quoted(std::string& out, std::string_view value);

// `value` between quotes as a debug text: "a\"b", "tab\t", "\u{1b}".
[[nodiscard]] std::string debug_quoted(std::string_view value);

// `value` spelled as debug_quoted spells its inside, without the quotes and
// with `"` kept: a text from outside (a path) stays on one line, and since a
// backslash becomes `\\`, no two texts come out alike.
[[nodiscard]] std::string escape_controls(std::string_view value);

}  // namespace kelvo::json
