#include "core/script/eighths.hpp"

#include <fmt/format.h>

namespace kelvo {

std::string text_form(PageLength length) {
  const std::uint32_t pages = length.eighths / eighths_per_page;
  const std::uint32_t rest = length.eighths % eighths_per_page;
  if (rest == 0) return fmt::format("{}", pages);
  if (pages == 0) return fmt::format("{}/8", rest);
  return fmt::format("{} {}/8", pages, rest);
}

}  // namespace kelvo
