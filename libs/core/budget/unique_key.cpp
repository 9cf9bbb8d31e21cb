#include "core/budget/unique_key.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

namespace kelvo::budget {

std::string unique_key(std::string_view text) {
  return text::to_lower(text::trim_white_space(text));
}

}  // namespace kelvo::budget
