// Lookbook boards, one row per board with all its items in one JSON column
// (an object keyed by item id, keys ascending, written compact), and the
// checks of what board items point at. All checks run before a write, so a
// refusal leaves the stored board unchanged. One thread at a time, like the
// connection.
#pragma once

#include "core/boards/board.hpp"
#include "core/json/codec.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string_view>

namespace kelvo::store::boards {

[[nodiscard]] Result<std::optional<Board>> get(sqlite::Connection& connection,
                                               std::string_view project_id,
                                               std::string_view board_id);
// By board id.
[[nodiscard]] Result<json::Keyed<Board>> list(sqlite::Connection& connection,
                                              std::string_view project_id);
// Replaces the board after checking every item's references in item-id
// order, or deletes it with none; returns the previous board.
[[nodiscard]] Result<std::optional<Board>> set(sqlite::Connection& connection,
                                               std::string_view project_id,
                                               std::string_view board_id,
                                               const std::optional<Board>& board);
// Puts `item` under `item_id` on the board, or removes that id with none,
// and returns what was there. Missing "Board" for no such board; the new
// item's references are checked first, then the changed board's arrows
// (Validation); a refusal leaves the board as it was.
[[nodiscard]] Result<std::optional<BoardItem>> set_item(sqlite::Connection& connection,
                                                        std::string_view project_id,
                                                        std::string_view board_id,
                                                        std::string_view item_id,
                                                        const std::optional<BoardItem>& item);
[[nodiscard]] Status write(sqlite::Connection& connection, std::string_view project_id,
                           std::string_view board_id, const Board& board);
// The scenes an item names must exist; an image must be an imported image
// asset of the project (Refusal::BoardImageNotImported; Missing "Asset" for
// no such asset).
[[nodiscard]] Status check_reference(sqlite::Connection& connection, std::string_view project_id,
                                     const BoardItem& item);

}  // namespace kelvo::store::boards
