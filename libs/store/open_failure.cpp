#include "store/open_failure.hpp"

#include <fmt/format.h>

namespace kelvo::store {

std::string open_failure(const std::filesystem::path& folder, const Error& error) {
  return fmt::format("Could not open {}: {}", folder.native(), to_string(error));
}

}  // namespace kelvo::store
