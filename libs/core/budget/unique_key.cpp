#include "core/budget/unique_key.hpp"

#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"

namespace kelvo::budget {

std::string unique_key(std::string_view text) {
  return text::lower_key(text::trim_white_space(text));
}

}  // namespace kelvo::budget
