// Shots, overhead plans and takes.
#include "store/assets/rows.hpp"
#include "store/executor/av.hpp"
#include "store/executor/dispatch_internal.hpp"
#include "store/executor/production.hpp"
#include "store/rows/details.hpp"
#include "store/rows/production.hpp"
#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace kelvo::store::executor::mutation::internal {

// Creates, replaces or removes a shot. Everything the inverse needs is read before the row is
// written, since a removal also takes the details, AV links and takes with it.
Result<Command> handle(Context& context, const command::SetShot& set) {
  auto& connection = context.connection;
  const auto project = context.project_id;
  // The image must already be imported, but only for new input; a replayed inverse skips the
  // lookup.
  if (context.new_input() && set.value && set.value->storyboard_asset_id) {
    if (auto image = assets::require_image(connection, project, *set.value->storyboard_asset_id,
                                           "Storyboard asset", Refusal::StoryboardNotImported);
        !image) {
      return std::unexpected(image.error());
    }
  }
  auto old = rows::visuals::shot_rows().get(connection, project, set.id);
  if (!old) return std::unexpected(old.error());
  // Details are not part of the shot value, so a removal has to save them separately. When the
  // shot is merely replaced this stays empty and the inverse is a plain SetShot.
  std::optional<ShotDetails> details;
  if (!set.value) {
    auto stored = rows::production::shot_detail(connection, project, set.id);
    if (!stored) return std::unexpected(stored.error());
    details = std::move(*stored);
  }
  std::vector<Command> restores;
  // AV rows need attention when an existing shot disappears or moves to another scene. A new shot,
  // or an edit within the same scene, skips this step.
  if (*old && (!set.value || set.value->scene_id != (*old)->scene_id)) {
    auto relinked = av::update_for_shot(connection, project, set.id, set.value, context.events);
    if (!relinked) return std::unexpected(relinked.error());
    restores = std::move(*relinked);
  }
  // Takes are removed while their shot still exists, and each one comes back as a command that
  // restores it.
  if (*old && !set.value) {
    auto takes = rows::takes::remove_for_shot(connection, project, set.id, context.events);
    if (!takes) return std::unexpected(takes.error());
    for (Command& take : *takes) restores.push_back(std::move(take));
  }
  if (auto written = rows::visuals::shot_rows().put(connection, project, set.id, *old, set.value);
      !written) {
    return std::unexpected(written.error());
  }
  // For a shot that did not exist before, the old value is empty, so the inverse is a removal. The
  // value is moved out here, after its last use in the write above.
  Command inverse{command::SetShot{.id = set.id, .value = std::move(*old)}};
  if (details) {
    // The shot comes first so that its row exists again when the details are written.
    inverse = batch_of(
        {std::move(inverse), Command{command::SetShotDetails{.id = set.id, .value = details}}});
  }
  context.events.push_back(domain_event::ShotChanged{.id = set.id});
  return av::with_restores(std::move(inverse), std::move(restores));
}

// Nodes belong to the plan value and return with it, while the north angle is stored beside it.
// Removing a plan can therefore need two commands to undo.
Result<Command> handle(Context& context, const command::SetOverhead& set) {
  auto& connection = context.connection;
  const auto project = context.project_id;
  if (context.new_input() && set.value && set.value->underlay_asset_id) {
    if (auto image = assets::require_image(connection, project, *set.value->underlay_asset_id,
                                           "Overhead underlay asset", Refusal::UnderlayNotImported);
        !image) {
      return std::unexpected(image.error());
    }
  }
  auto old = rows::visuals::overhead_rows().get(connection, project, set.id);
  if (!old) return std::unexpected(old.error());
  // Stays empty when the plan is replaced, or when a removed plan had no angle; the inverse is
  // then SetOverhead alone.
  std::optional<double> north;
  if (!set.value) {
    auto stored = rows::production::detail<double>(connection, project, set.id, "overheads",
                                                   "north_angle_deg");
    if (!stored) return std::unexpected(stored.error());
    north = *stored;
  }
  if (auto written =
          rows::visuals::overhead_rows().put(connection, project, set.id, *old, set.value);
      !written) {
    return std::unexpected(written.error());
  }
  Command inverse{command::SetOverhead{.id = set.id, .value = std::move(*old)}};
  if (north) {
    inverse = batch_of({std::move(inverse), Command{command::SetOverheadNorth{
                                                .overhead_id = set.id, .north_angle_deg = north}}});
  }
  context.events.push_back(domain_event::OverheadChanged{.id = set.id});
  return inverse;
}

// The previous angle is read before the write and may be empty, in which case the inverse clears
// the angle again.
Result<Command> handle(Context& context, const command::SetOverheadNorth& set) {
  auto old = rows::production::detail<double>(context.connection, context.project_id,
                                              set.overhead_id, "overheads", "north_angle_deg");
  if (!old) return std::unexpected(old.error());
  if (auto written =
          rows::production::set_detail(context.connection, context.project_id, set.overhead_id,
                                       "overheads", "north_angle_deg", set.north_angle_deg);
      !written) {
    return std::unexpected(written.error());
  }
  context.events.push_back(domain_event::OverheadChanged{.id = set.overhead_id});
  return Command{
      command::SetOverheadNorth{.overhead_id = set.overhead_id, .north_angle_deg = *old}};
}

// Nodes have no rows of their own here: the whole plan is read, one node is changed in a copy, and
// the plan is written back.
Result<Command> handle(Context& context, const command::UpsertOverheadNode& set) {
  auto plan =
      rows::visuals::overhead_rows().get(context.connection, context.project_id, set.overhead_id);
  if (!plan) return std::unexpected(plan.error());
  if (!*plan) return std::unexpected(Error{Error::Missing{"Overhead", set.overhead_id}});
  // The change is made on a copy because put() below also needs the plan as it was.
  Overhead overhead = **plan;
  std::optional<OverheadNode> old;
  // The old node is taken out first, so a command without a value is already a removal at this
  // point. With a value, the node is put back under the same id.
  if (const auto found = overhead.nodes.find(set.node_id); found != overhead.nodes.end()) {
    old = std::move(found->second);
    overhead.nodes.erase(found);
  }
  if (set.value) overhead.nodes.insert_or_assign(set.node_id, *set.value);
  if (auto written = rows::visuals::overhead_rows().put(context.connection, context.project_id,
                                                        set.overhead_id, *plan, overhead);
      !written) {
    return std::unexpected(written.error());
  }
  context.events.push_back(domain_event::OverheadChanged{.id = set.overhead_id});
  // If the node was new, the old value is empty and the inverse removes it; otherwise the inverse
  // restores the former node.
  return Command{command::UpsertOverheadNode{
      .overhead_id = set.overhead_id, .node_id = set.node_id, .value = std::move(old)}};
}

// The shot and every continuity photo are checked before anything is written, so a failed check
// leaves the stored take as it was.
Result<Command> handle(Context& context, const command::UpsertTake& upsert) {
  auto& connection = context.connection;
  const auto project = context.project_id;
  if (auto shot = rows::visuals::shot_rows().require(connection, project, upsert.take.shot_id);
      !shot) {
    return std::unexpected(shot.error());
  }
  for (const std::string& asset : upsert.take.continuity_asset_ids) {
    if (auto image = assets::require_image(connection, project, asset, "Continuity photo",
                                           Refusal::ContinuityPhotoNotImported);
        !image) {
      return std::unexpected(image.error());
    }
  }
  auto change = rows::takes::upsert(connection, project, upsert.id, upsert.take, context.events);
  if (!change) return std::unexpected(change.error());
  // The change supplies both the inverse and its own event, and announce() receives them together
  // instead of the event being pushed here as in the other handlers.
  return announce(context, Applied{std::move(change->inverse), std::move(change->event)});
}

}  // namespace kelvo::store::executor::mutation::internal
