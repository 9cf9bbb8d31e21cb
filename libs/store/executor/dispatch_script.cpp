// Scenes, elements, tags and script revisions.
#include "core/text/white_space.hpp"
#include "store/assets/rows.hpp"
#include "store/executor/av.hpp"
#include "store/executor/dispatch_internal.hpp"
#include "store/executor/production.hpp"
#include "store/executor/tag_relocation.hpp"
#include "store/rows/details.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::executor::mutation::internal {

namespace {

// The caller must have made sure that the tag has a value and a span, as both are dereferenced
// unchecked.
Status check_span(Context& context, const command::TagElement& tag) {
  auto scene = rows::script::scene_rows().get(context.connection, context.project_id, tag.scene_id);
  if (!scene) return std::unexpected(scene.error());
  if (!*scene) return std::unexpected(Error{Error::Missing{"Scene", tag.scene_id}});
  const ScriptSpan& span = *tag.value->span;
  const auto& blocks = (*scene)->script.blocks;
  // Block indexes start at 0, so with 2 blocks index 2 is refused, and this test must come first
  // because the second one indexes blocks. The end is counted in characters, not bytes, and may
  // equal the count: a text of 10 characters accepts 10 and refuses 11.
  if (span.block >= blocks.size() || span.end > text::character_count(blocks[span.block].text)) {
    return std::unexpected(Error{Error::TagRange{}});
  }
  return {};
}

}  // namespace

// Adds, changes or removes a scene, where an empty value means removal. What a removal would take
// along is read or removed first, then the scene is written, then tags are moved to the new text,
// and last the inverse is put together from the pieces collected on the way.
Result<Command> handle(Context& context, const command::SetScene& set) {
  auto& connection = context.connection;
  const auto project = context.project_id;
  const bool removal = !set.value;
  auto old = rows::script::scene_rows().get(connection, project, set.id);
  if (!old) return std::unexpected(old.error());
  std::optional<std::uint32_t> estimate;
  if (removal) {
    // The estimate is not part of the Scene value, so the inverse could not restore it from old.
    // It has to be read while the scene's row still exists.
    auto stored = rows::production::detail<std::uint32_t>(connection, project, set.id, "scenes",
                                                          "estimate_minutes");
    if (!stored) return std::unexpected(stored.error());
    estimate = *stored;
  }
  if (context.new_input() && set.value && set.value->location_id) {
    if (auto found =
            rows::production::location_rows().require(connection, project, *set.value->location_id);
        !found) {
      return std::unexpected(found.error());
    }
  }
  std::vector<Command> av_restores;
  if (removal) {
    // The A/V rows go before the scene they belong to, and the commands that bring them back are
    // kept for the inverse.
    auto removed = av::remove_for_scene(connection, project, set.id);
    if (!removed) return std::unexpected(removed.error());
    av_restores = std::move(*removed);
    // A scene without A/V rows raises no A/V event.
    if (!av_restores.empty()) context.events.push_back(av::changed(set.id));
  }
  if (auto written = rows::script::put_scene(connection, project, set.id, *old, set.value);
      !written) {
    return std::unexpected(written.error());
  }
  std::vector<Command> tag_restores;
  // Tag spans point into the script's blocks, so they need moving only when a scene that existed
  // gets different blocks. An undo skips this because the batch it runs already holds the restores
  // of the tags.
  if (context.new_input() && *old && set.value &&
      (*old)->script.blocks != set.value->script.blocks) {
    auto relocated =
        relocate_tags(connection, set.id, (*old)->script.blocks, set.value->script.blocks);
    if (!relocated) return std::unexpected(relocated.error());
    tag_restores = std::move(*relocated);
  }
  Command inverse{command::SetScene{.id = set.id, .value = *old}};
  // The two branches never compete: relocation needs a new value, so a removal has no tag
  // restores. Removing a scene with an estimate of 45 gives a Batch of SetScene with the old
  // scene, then SetSceneEstimate with 45.
  if (removal && estimate) {
    inverse = batch_of(
        {std::move(inverse), Command{command::SetSceneEstimate{.id = set.id, .value = estimate}}});
  } else if (!tag_restores.empty()) {
    context.events.push_back(domain_event::BreakdownChanged{.scene_id = set.id});
    // The scene goes in front so that its old blocks are back before the old spans, which were
    // measured against them, are restored.
    tag_restores.insert(tag_restores.begin(), std::move(inverse));
    inverse = batch_of(std::move(tag_restores));
  }
  // Added last because the A/V rows need their scene to be back first.
  inverse = av::with_restores(std::move(inverse), std::move(av_restores));
  context.events.push_back(domain_event::SceneChanged{.id = set.id});
  return inverse;
}

// Writes the three scheduling fields of an existing scene and leaves its script alone, so the
// inverse carries just those three.
Result<Command> handle(Context& context, const command::SetSceneScheduling& set) {
  auto scene = rows::script::scene_rows().get(context.connection, context.project_id, set.scene_id);
  if (!scene) return std::unexpected(scene.error());
  if (!*scene) return std::unexpected(Error{Error::Missing{"Scene", set.scene_id}});
  // Refers to the copy read before the write, so it still holds the former values when the inverse
  // is built at the end.
  const Scene& old = **scene;
  // The test reads the stored script, since the command does not carry one. Any setting other than
  // Interior is refused, not just a plain exterior; clearing the flag is allowed for every scene.
  if (context.new_input() && set.is_cover_set && old.script.int_ext != InteriorExterior::Interior) {
    return refuse(Refusal::CoverSetExterior);
  }
  // An unchanged unit needs no check, so editing only the episode or the cover flag cannot fail on
  // it.
  if (context.edit() && set.unit != old.unit) {
    if (auto agreed = rows::schedule::check_scene_unit(context.connection, context.project_id,
                                                       set.scene_id, set.unit);
        !agreed) {
      return std::unexpected(agreed.error());
    }
  }
  if (auto written =
          rows::script::set_scene_scheduling(context.connection, context.project_id, set.scene_id,
                                             set.is_cover_set, set.episode, set.unit);
      !written) {
    return std::unexpected(written.error());
  }
  context.events.push_back(domain_event::SceneChanged{.id = set.scene_id});
  return Command{command::SetSceneScheduling{.scene_id = set.scene_id,
                                             .is_cover_set = old.is_cover_set,
                                             .episode = old.episode,
                                             .unit = old.unit}};
}

Result<Command> handle(Context& context, const command::SetElement& set) {
  auto& connection = context.connection;
  const auto project = context.project_id;
  const bool removal = !set.value;
  auto old = rows::script::element_rows().get(connection, project, set.id);
  if (!old) return std::unexpected(old.error());
  std::optional<std::string> actor;
  if (removal) {
    // The actor name is stored beside the element and is not part of its value, so a removal must
    // read it before the row goes.
    auto stored = rows::production::detail<std::string>(connection, project, set.id, "elements",
                                                        "actor_name");
    if (!stored) return std::unexpected(stored.error());
    actor = std::move(*stored);
  }
  if (auto written = rows::script::element_rows().put(connection, project, set.id, *old, set.value);
      !written) {
    return std::unexpected(written.error());
  }
  Command inverse{command::SetElement{.id = set.id, .value = std::move(*old)}};
  // Set only when a removal found a stored name. The element comes first in the Batch because
  // SetActorName needs its row; in other cases the plain SetElement is enough.
  if (actor) {
    inverse = batch_of(
        {std::move(inverse), Command{command::SetActorName{.id = set.id, .value = actor}}});
  }
  context.events.push_back(domain_event::ElementChanged{.id = set.id});
  return inverse;
}

Result<Command> handle(Context& context, const command::TagElement& tag) {
  // Removing a tag, or setting one without a span, has no range to check. The test also guards the
  // dereferences inside check_span.
  if (context.new_input() && tag.value && tag.value->span) {
    if (auto inside = check_span(context, tag); !inside) return std::unexpected(inside.error());
  }
  // The former tag is handed to set_tag and then moved into the inverse. If the pair had no tag,
  // the inverse has no value and so removes the one just set.
  auto old =
      rows::script::tag(context.connection, context.project_id, tag.scene_id, tag.element_id);
  if (!old) return std::unexpected(old.error());
  if (auto written = rows::script::set_tag(context.connection, context.project_id, tag.scene_id,
                                           tag.element_id, *old, tag.value);
      !written) {
    return std::unexpected(written.error());
  }
  context.events.push_back(domain_event::BreakdownChanged{.scene_id = tag.scene_id});
  return Command{command::TagElement{
      .scene_id = tag.scene_id, .element_id = tag.element_id, .value = std::move(*old)}};
}

// Follows the read, write, announce order of the other record handlers: old must be read before
// put replaces it, and the event names no revision.
Result<Command> handle(Context& context, const command::SetScriptRevision& set) {
  auto old = rows::script::revision_rows().get(context.connection, context.project_id, set.id);
  if (!old) return std::unexpected(old.error());
  if (auto written = rows::script::revision_rows().put(context.connection, context.project_id,
                                                       set.id, *old, set.value);
      !written) {
    return std::unexpected(written.error());
  }
  context.events.push_back(domain_event::ScriptRevisionChanged{});
  return Command{command::SetScriptRevision{.id = set.id, .value = std::move(*old)}};
}

Result<Command> handle(Context& context, const command::SetActiveRevision& set) {
  // The UPDATE overwrites the active id in place, so the previous one is fetched first; it is all
  // the inverse needs.
  auto old = active_revision(context.connection, context.project_id);
  if (!old) return std::unexpected(old.error());
  if (auto written =
          rows::execute(context.connection, "UPDATE projects SET active_rev_id = ?1 WHERE id = ?2",
                        set.id, context.project_id);
      !written) {
    return std::unexpected(written.error());
  }
  context.events.push_back(domain_event::ScriptRevisionChanged{});
  return Command{command::SetActiveRevision{.id = std::move(*old)}};
}

}  // namespace kelvo::store::executor::mutation::internal
