#include "core/boards/board_links.hpp"

#include "core/validation/identifier.hpp"

#include <variant>

namespace kelvo {

Validated validate_links(const Board& board) {
  for (const auto& [id, item] : board.items) {
    const auto* arrow = std::get_if<board_item::Arrow>(&item.kind);
    if (arrow == nullptr) continue;
    if (!board.items.contains(arrow->from_item_id) || !board.items.contains(arrow->to_item_id)) {
      return validation::refuse(Refusal::ArrowEndpointMissing);
    }
  }
  return {};
}

}  // namespace kelvo
