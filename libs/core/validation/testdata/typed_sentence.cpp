// Must not compile: a check types its refusal sentence at the call instead
// of naming a kind of core's refusal list, where a second spelling of the
// same refusal could drift from the first.
#include "core/validation/identifier.hpp"

kelvo::Validated refused() { return kelvo::validation::refuse("Lens mount cannot be blank."); }
