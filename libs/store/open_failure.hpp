// The sentence for a project folder that could not be opened, shown by the
// window's open and the headless MCP mode. Pure; safe from any thread.
#pragma once

#include "store/error.hpp"

#include <filesystem>
#include <string>

namespace kelvo::store {

// "Could not open " and the path tried, then ": " and the error's own
// sentence, so a wrong path shows which one was tried.
[[nodiscard]] std::string open_failure(const std::filesystem::path& folder, const Error& error);

}  // namespace kelvo::store
