/*
 * Divides by 60 for minutes and pads the remainder to two digits.
 */
#include "pdf/project/running_time.hpp"

#include <fmt/format.h>

namespace kelvo::pdf {

std::string running_time(std::uint64_t seconds) {
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

}  // namespace kelvo::pdf
