// Project assets, lookbook boards and the Live enrollment.
#include "store/assets/boards.hpp"
#include "store/assets/rows.hpp"
#include "store/executor/dispatch_internal.hpp"
#include "store/live/enrollment.hpp"

#include <utility>

namespace kelvo::store::executor::mutation::internal {

// The store call writes the new value and returns the former one, so no separate read is needed.
// The event is added only after the write has succeeded, and the inverse is the same command
// carrying the former value.
Result<Command> handle(Context& context, const command::SetAsset& set) {
  auto old = assets::set(context.connection, context.project_id, set.id, set.value);
  if (!old) return std::unexpected(old.error());
  context.events.push_back(domain_event::AssetChanged{.id = set.id});
  return Command{command::SetAsset{.id = set.id, .value = std::move(*old)}};
}

Result<Command> handle(Context& context, const command::SetBoard& set) {
  auto old = boards::set(context.connection, context.project_id, set.id, set.value);
  if (!old) return std::unexpected(old.error());
  context.events.push_back(domain_event::BoardChanged{.id = set.id});
  return Command{command::SetBoard{.id = set.id, .value = std::move(*old)}};
}

Result<Command> handle(Context& context, const command::SetBoardItem& set) {
  auto old = boards::set_item(context.connection, context.project_id, set.board_id, set.item_id,
                              set.value);
  if (!old) return std::unexpected(old.error());
  // An item has no event of its own: its change is announced as a change of the board that holds
  // it, while the inverse keeps both ids.
  context.events.push_back(domain_event::BoardChanged{.id = set.board_id});
  return Command{command::SetBoardItem{
      .board_id = set.board_id, .item_id = set.item_id, .value = std::move(*old)}};
}

// The enrollment belongs to the project as a whole, so the command carries no id, the event names
// no record, and the former value alone is enough for the inverse.
Result<Command> handle(Context& context, const command::SetLiveEnrollment& set) {
  auto previous = live::enrollment::set(context.connection, context.project_id, set.value);
  if (!previous) return std::unexpected(previous.error());
  context.events.push_back(domain_event::ProjectChanged{});
  return Command{command::SetLiveEnrollment{.value = std::move(*previous)}};
}

}  // namespace kelvo::store::executor::mutation::internal
