/*
 * Formats the complete line, newline included, in a single print call to stderr.
 */
#include "desktop/runtime/report.hpp"

#include <fmt/format.h>

#include <cstdio>

namespace kelvo::desktop {

void report(std::string_view task, std::string_view error) {
  fmt::print(stderr, "Could not {}: {}\n", task, error);
}

}  // namespace kelvo::desktop
