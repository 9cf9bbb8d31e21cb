#include "store/assets/boards.hpp"

#include "core/boards/board_links.hpp"
#include "core/json/json.hpp"
#include "store/assets/rows.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/script.hpp"

#include <map>
#include <string>

namespace kelvo::store::boards {

namespace {

using Items = std::map<std::string, BoardItem>;

Result<Board> decode(const sqlite::Statement& row, int first) {
  Board board;
  std::string items;
  Status status;
  rows::detail::take(status, row.text(first), board.name);
  rows::detail::take(status, row.text(first + 1), items);
  if (!status) return std::unexpected(status.error());
  auto decoded = json::from_text<Items>(items);
  if (!decoded) return std::unexpected(decoded.error());
  board.items = std::move(*decoded);
  return board;
}

}  // namespace

Result<std::optional<Board>> get(sqlite::Connection& connection, std::string_view project_id,
                                 std::string_view board_id) {
  return rows::first(
      connection, "SELECT name, items_json FROM boards WHERE project_id = ?1 AND id = ?2",
      [](const sqlite::Statement& row) { return decode(row, 0); }, project_id, board_id);
}

Result<json::Keyed<Board>> list(sqlite::Connection& connection, std::string_view project_id) {
  return rows::collect(
      connection, "SELECT id, name, items_json FROM boards WHERE project_id = ?1 ORDER BY id",
      rows::keyed(0, [](const sqlite::Statement& row) { return decode(row, 1); }), project_id);
}

Status write(sqlite::Connection& connection, std::string_view project_id, std::string_view board_id,
             const Board& board) {
  return rows::execute(
      connection,
      "INSERT INTO boards (project_id, id, name, items_json) VALUES (?1, ?2, ?3, ?4) "
      "ON CONFLICT(project_id, id) DO UPDATE SET name = excluded.name, "
      "items_json = excluded.items_json",
      project_id, board_id, board.name, json::to_text(board.items));
}

Result<std::optional<Board>> set(sqlite::Connection& connection, std::string_view project_id,
                                 std::string_view board_id, const std::optional<Board>& board) {
  auto previous = get(connection, project_id, board_id);
  if (!previous) return previous;
  if (!board) {
    if (auto ran = rows::execute(connection, "DELETE FROM boards WHERE project_id = ?1 AND id = ?2",
                                 project_id, board_id);
        !ran) {
      return std::unexpected(ran.error());
    }
    return previous;
  }
  for (const auto& [item_id, item] : board->items) {
    if (auto checked = check_reference(connection, project_id, item); !checked) {
      return std::unexpected(checked.error());
    }
  }
  if (auto written = write(connection, project_id, board_id, *board); !written) {
    return std::unexpected(written.error());
  }
  return previous;
}

Result<std::optional<BoardItem>> set_item(sqlite::Connection& connection,
                                          std::string_view project_id, std::string_view board_id,
                                          std::string_view item_id,
                                          const std::optional<BoardItem>& item) {
  auto found = get(connection, project_id, board_id);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(Error{Error::Missing{"Board", std::string(board_id)}});
  Board& board = **found;
  std::optional<BoardItem> previous;
  if (auto at = board.items.find(std::string(item_id)); at != board.items.end())
    previous = at->second;
  if (item) {
    if (auto checked = check_reference(connection, project_id, *item); !checked) {
      return std::unexpected(checked.error());
    }
    board.items.insert_or_assign(std::string(item_id), *item);
  } else {
    board.items.erase(std::string(item_id));
  }
  if (auto linked = validate_links(board); !linked) return std::unexpected(linked.error());
  if (auto written = write(connection, project_id, board_id, board); !written) {
    return std::unexpected(written.error());
  }
  return previous;
}

Status check_reference(sqlite::Connection& connection, std::string_view project_id,
                       const BoardItem& item) {
  const auto& scenes = rows::script::scene_rows();
  for (const auto& scene_id : item.scene_ids) {
    if (auto found = scenes.require(connection, project_id, scene_id, "Scene"); !found) {
      return found;
    }
  }
  if (const auto* image = std::get_if<board_item::Image>(&item.kind)) {
    return assets::require_image(connection, project_id, image->asset_id, "Asset",
                                 Refusal::BoardImageNotImported);
  }
  if (const auto* link = std::get_if<board_item::SceneLink>(&item.kind)) {
    return scenes.require(connection, project_id, link->scene_id, "Scene");
  }
  return {};
}

}  // namespace kelvo::store::boards
