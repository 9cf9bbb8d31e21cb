/*
 * Turns what happens on set into commands built from a read-only snapshot, which run_checked_edit
 * receives through a lambda. Marking a shot stamps a copy of it and, when a day is given or can be
 * inferred from the strips, adds that day's records to the same batch. Ticking an element takes
 * the same path with a changed copy of the element. A failed lookup or a refusal leaves the
 * builder as an error in place of a command.
 */
#include "desktop/production/capture.hpp"

#include "core/production_settings/element_packed.hpp"
#include "desktop/commands/clock.hpp"
#include "desktop/commands/edit_road.hpp"
#include "desktop/ipc/refusal.hpp"

#include <set>
#include <variant>

namespace kelvo::desktop {
namespace {

// The one shoot day the scene's strips are placed on, if exactly one.
std::optional<std::string> only_day_of(const ProjectSnapshot& snapshot, std::string_view scene_id) {
  // The views point into the snapshot, so the answer is copied into a string on return. Two strips
  // on d1 count as one day, and a strip without a day adds none.
  std::set<std::string_view> days;
  for (const auto& [id, strip] : snapshot.strips) {
    const auto* placed = std::get_if<strip_kind::Scene>(&strip.kind);
    if (placed != nullptr && placed->scene_id == scene_id && strip.day_id)
      days.insert(*strip.day_id);
  }
  if (days.size() != 1) return std::nullopt;
  return std::string(*days.begin());
}

}  // namespace

store::Result<Command> capture_command(const ProjectSnapshot& snapshot, std::string shot_id,
                                       std::optional<std::string> shoot_day_id,
                                       const OffsetDateTime& at) {
  const Shot* found = json::find_keyed<Shot>(snapshot.shots, shot_id);
  if (found == nullptr) return std::unexpected(store::Error::Missing{"Shot", std::move(shot_id)});
  // An empty id still counts as given and is looked up. The scene need not be placed on the given
  // day.
  if (shoot_day_id) {
    if (json::find_keyed<ShootDay>(snapshot.shoot_days, *shoot_day_id) == nullptr) {
      return std::unexpected(store::Error::Missing{"Shoot day", std::move(*shoot_day_id)});
    }
  } else {
    shoot_day_id = only_day_of(snapshot, found->scene_id);
  }
  Shot marked = *found;
  marked.mark_captured(at);
  Command set_shot{command::SetShot{.id = shot_id, .value = std::move(marked)}};
  // With no day known the shot is the whole edit, so it goes out without a batch.
  if (!shoot_day_id) return set_shot;
  command::Batch batch{
      .commands = {std::move(set_shot),
                   command::SetDailyShotStatus{*shoot_day_id, shot_id, DailyShotStatus::Shot}}};
  // The day's first capture of the shot stands.
  if (!snapshot.daily.stored_shot_capture(*shoot_day_id, shot_id)) {
    batch.commands.emplace_back(command::SetDailyShotCapture{*shoot_day_id, shot_id, at});
  }
  return Command{std::move(batch)};
}

Answer<Events> mark_shot_captured(App& app, std::string shot_id,
                                  std::optional<std::string> shoot_day_id) {
  return run_checked_edit(app, [&](const ProjectSnapshot& snapshot) {
    return capture_command(snapshot, shot_id, shoot_day_id, utc_now());
  });
}

Answer<Events> set_element_packed(App& app, std::string element_id, bool packed) {
  return run_checked_edit(app, [&](const ProjectSnapshot& snapshot) -> store::Result<Command> {
    const Element* found = json::find_keyed<Element>(snapshot.elements, element_id);
    if (found == nullptr) return std::unexpected(store::Error::Missing{"Element", element_id});
    Element changed = *found;
    // The flag is set on a copy, which is dropped when the metadata refuses it.
    if (!set_packed(changed, packed))
      return store::refuse(to_string(Refusal::ElementMetadataNotObject));
    return Command{command::SetElement{.id = element_id, .value = std::move(changed)}};
  });
}

}  // namespace kelvo::desktop
