// The one-line sentence for a project folder that could not be opened,
// shown where nothing else says which folder it was: the headless MCP mode's
// standard error and the window's start. Pure; safe from any thread.
#pragma once

#include "store/error.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvo::store {

// "Could not open " and the path tried, then ": " and the error's own
// sentence, so a wrong path shows which one was tried. Control characters
// of the path are escaped (json::escape_controls): a folder name holding a
// line feed still gives one line.
[[nodiscard]] std::string open_failure(const std::filesystem::path& folder, const Error& error);
// As above, for a cause that is already a sentence.
[[nodiscard]] std::string open_failure(const std::filesystem::path& folder, std::string_view cause);

}  // namespace kelvo::store
