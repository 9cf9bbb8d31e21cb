#include "core/model/scene.hpp"

namespace kelvo {

std::string main_unit() { return "Main"; }

bool is_main_unit(std::string_view unit) { return unit == "Main"; }

}  // namespace kelvo
