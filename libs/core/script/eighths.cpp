/*
 * Splits a count of eighths by integer division: 11 gives 1 page and 3 eighths, "1 3/8".
 */
#include "core/script/eighths.hpp"

#include <fmt/format.h>

namespace kelvo {

std::string text_form(PageLength length) { return page_text(length.eighths); }

std::string page_text(std::uint64_t eighths) {
  const std::uint64_t pages = eighths / eighths_per_page;
  const std::uint64_t rest = eighths % eighths_per_page;
  // Zero ends here too, as "0".
  if (rest == 0) return fmt::format("{}", pages);
  if (pages == 0) return fmt::format("{}/8", rest);
  return fmt::format("{} {}/8", pages, rest);
}

}  // namespace kelvo
