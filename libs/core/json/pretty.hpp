// Indented JSON text of a value tree, for files people read: two spaces per
// level, one line per array element and object member, ": " after each key,
// "[]" and "{}" for empty containers, and no newline after the last bracket.
// Keys come in ascending byte order at every depth, because objects of the
// tree keep them so. Scalars are spelled as in the compact writer (floats
// with a decimal point, non-finite ones as null), so the text reads back to
// the same tree. Pure; safe from any thread.
#pragma once

#include "core/json/value.hpp"

#include <string>

namespace kelvo::json {

[[nodiscard]] std::string to_pretty_text(const Value& value);

}  // namespace kelvo::json
