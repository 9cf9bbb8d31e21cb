// The typesetter's error report turned into the text of a Render error.
// Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::pdf {

// The error lines of the command line's short-format report, in order,
// joined by a line feed (none at the end): "/{template}:{line}: {message}"
// when the error lies in one of the embedded templates, the message alone
// otherwise (a detached span, "input.json"). Warnings, hints and traces are
// left out; `folder`, the private compile folder, is removed from every
// path and message.
[[nodiscard]] std::string diagnostics_text(std::string_view report, std::string_view folder);

}  // namespace kelvo::pdf
