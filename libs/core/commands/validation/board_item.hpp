// The check of one lookbook board item under its item id: size, bounds,
// scene references and what its kind requires. Arrow endpoints are only
// tested for being distinct here; whether they exist is the board's link
// check. Pure function, safe from any thread.
#pragma once

#include "core/boards/board.hpp"
#include "core/validation/validation_error.hpp"

#include <string_view>

namespace kelvo::validation {

// In order: the id; width then height finite and positive; x, y, x + width
// and y + height finite ("Board item bounds must be finite."); `scene_ids`
// ids without repeats ("Duplicate scene link."); then by kind: an image's
// asset id, an arrow's two endpoint ids and their distinctness, a palette's
// source count and hex colours, a scene link's scene id.
[[nodiscard]] Validated validate_board_item(std::string_view item_id, const BoardItem& item);

// "#" followed by exactly 3 or 6 hex digits of either case.
[[nodiscard]] bool is_hex_rgb(std::string_view color);

}  // namespace kelvo::validation
