#include "core/production_settings/element_packed.hpp"

#include "core/production_settings/settings.hpp"

namespace kelvo {

bool set_packed(Element& element, bool packed) {
  return set_setting(element.metadata, "packed", packed);
}

bool is_packed(const Element& element) {
  const json::Value* packed = setting(element.metadata, "packed");
  return packed != nullptr && packed->is_bool() && packed->as_bool();
}

}  // namespace kelvo
