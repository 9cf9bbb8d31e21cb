// The rule every application-chosen id must pass before it is stored.
// Pure functions, safe from any thread.
#pragma once

#include "core/validation/validation_error.hpp"

#include <string_view>

namespace kelvo::validation {

// Accepts a text that is not empty once Unicode white space is trimmed from
// both ends and that holds no NUL character anywhere; otherwise refuses with
// "Expected a nonempty identifier.".
[[nodiscard]] Validated identifier(std::string_view text);

}  // namespace kelvo::validation
