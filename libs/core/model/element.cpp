#include "core/model/element.hpp"

#include "core/model/element_key.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"

namespace kelvo {

bool is_cast(const Element& element) {
  return element.cast_num.has_value() ||
         text::equals_ignoring_ascii_case(text::trim_white_space(element.category), "cast");
}

ElementKey element_key(std::string_view category, std::string_view name) {
  return {.category = text::lower_key(text::trim_white_space(category)),
          .name = text::lower_key(text::trim_white_space(name))};
}

}  // namespace kelvo
