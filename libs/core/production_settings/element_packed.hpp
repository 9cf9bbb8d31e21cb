// The packed flag of a breakdown element, kept under "packed" in the
// element's free metadata, which follows the settings object's rules.
// Pure functions, safe from any thread.
#pragma once

#include "core/model/element.hpp"

namespace kelvo {

// Stores the boolean under "packed"; null metadata becomes an object first.
// False, with the element unchanged, when the metadata is neither null nor
// an object.
[[nodiscard]] bool set_packed(Element& element, bool packed);

// Packed only when "packed" holds the JSON boolean true.
[[nodiscard]] bool is_packed(const Element& element);

}  // namespace kelvo
