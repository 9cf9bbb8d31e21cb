// Paths and system texts at the interface boundary. Pure functions.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kelvo::desktop {

// The text as a path when it is absolute (begins with "/") and holds no NUL
// character; else Refusal::PathHasNul or Refusal::RelativePath, in that
// order. Every path from the interface passes here. Touches no file.
[[nodiscard]] std::expected<std::filesystem::path, std::string> absolute_path(
    std::string_view text);

// The operating system's text for `code`, as the store shows I/O failures.
[[nodiscard]] std::string system_text(std::error_code code);

}  // namespace kelvo::desktop
