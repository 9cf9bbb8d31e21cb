// The interface type definitions of the core records, for the bindings file.
// Call on a fresh registry from one thread; it adds every named type the
// interface sees, in a stable order.
#pragma once

#include "core/json/types.hpp"

namespace kelvo {

void register_interface_types(json::TypeRegistry& types);

}  // namespace kelvo
