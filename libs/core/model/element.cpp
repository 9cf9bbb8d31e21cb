#include "core/model/element.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"

namespace kelvo {

bool is_cast(const Element& element) {
  return element.cast_num.has_value() ||
         text::equals_ignoring_ascii_case(text::trim_white_space(element.category), "cast");
}

}  // namespace kelvo
