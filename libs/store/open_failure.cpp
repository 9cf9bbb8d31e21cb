/*
 * Both overloads end in the same sentence: the one taking an Error first turns it into text, then
 * hands it to the one taking a cause, which escapes the path and inserts the cause as it stands.
 */
#include "store/open_failure.hpp"

#include "core/json/text_format.hpp"

#include <fmt/format.h>

namespace kelvo::store {

std::string open_failure(const std::filesystem::path& folder, const Error& error) {
  return open_failure(folder, to_string(error));
}

std::string open_failure(const std::filesystem::path& folder, std::string_view cause) {
  return fmt::format("Could not open {}: {}", json::escape_controls(folder.native()), cause);
}

}  // namespace kelvo::store
