// Keeping breakdown tags on their words when a scene's screenplay blocks are
// replaced. Runs in the caller's transaction and never commits; one thread
// at a time, like the connection.
#pragma once

#include "core/commands/command.hpp"
#include "core/script/script_scene.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace kelvo::store::executor::mutation {

// Moves the span of every spanned tag of the scene from `old_blocks` to
// where its words now stand in `new_blocks`, or clears the span when they
// can no longer be placed; quantity and notes stay, tags without a span are
// never touched. `scene_id` names a scene the caller read in its project in
// this transaction. Returns one TagElement per rewritten tag, by element id,
// holding the tag as it was; only the span column is written. The first
// failing write ends the call.
[[nodiscard]] Result<std::vector<Command>> relocate_tags(sqlite::Connection& connection,
                                                         std::string_view scene_id,
                                                         std::span<const ScriptBlock> old_blocks,
                                                         std::span<const ScriptBlock> new_blocks);

}  // namespace kelvo::store::executor::mutation
