// The well-formedness check every command passes before anything is written,
// whatever its source (interface, assistant, importers, undo and redo, Live).
// It looks at the command alone: whether named records exist, ids are free
// or totals fit is decided by the executor as it applies the command. A
// refusal is one fixed sentence, shown as it is; the first failing check in
// the variant's order decides.
//
// Batches nest at most 16 deep (the outermost at depth 0, a batch at depth
// 15 still accepted); a Live enrollment edit must stand alone.
// Pure functions over an immutable command, safe from any thread.
#pragma once

#include "core/commands/command.hpp"
#include "core/model/overhead.hpp"
#include "core/model/strip.hpp"
#include "core/validation/validation_error.hpp"

#include <cstdint>
#include <string_view>

namespace kelvo {

// Deepest batch nesting accepted, counted from the outermost batch at 0.
inline constexpr std::uint8_t max_batch_depth = 15;

// `validate_at(command, 0)`.
[[nodiscard]] Validated validate(const Command& command);

// Checks `command` standing at batch depth `depth`: a batch refuses being
// empty, then a depth above 15, then passes on its members' first refusal.
[[nodiscard]] Validated validate_at(const Command& command, std::uint8_t depth);

namespace validation {

// A nonblank kind ("Overhead node needs a kind."), then finite x and y
// ("Overhead coordinates must be finite."); properties are not examined.
[[nodiscard]] Validated validate_node(const OverheadNode& node);

// The strip id, the day when present, then by kind: a scene strip's scene
// id or a banner's label ("Expected nonempty text.").
[[nodiscard]] Validated validate_strip(std::string_view id, const StripItem& strip);

}  // namespace validation
}  // namespace kelvo
