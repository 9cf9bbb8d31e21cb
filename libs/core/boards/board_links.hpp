// The link check of a lookbook board: every arrow names two items of the
// same board. Run on a board as a command carries it and again on a board as
// it will be stored after one item is put in place or removed.
// Pure function, safe from any thread.
#pragma once

#include "core/boards/board.hpp"
#include "core/validation/validation_error.hpp"

namespace kelvo {

// Visits arrows in ascending item-id order; the first whose `from_item_id`,
// then `to_item_id`, is not a key of `board.items` refuses with "Arrow
// endpoints must exist on the same board. Remove linked arrows before
// removing an endpoint.". A board without items passes.
[[nodiscard]] Validated validate_links(const Board& board);

}  // namespace kelvo
