/*
 * Plans replacing a shoot day's exterior scenes with interior cover scenes from the boneyard. The
 * work happens on two ordered lists, the day's strips and the boneyard's: plan moves entries
 * between them, and renumber then compares the final lists with the snapshot and emits commands
 * for strips whose place changed. Every check on the day and the covers comes before the first
 * command, and a refusal returns an error in place of a batch.
 */
#include "core/planners/rain_swap.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace kelvo::rain_swap {
namespace {

// Holds a view and a pointer into the snapshot, which must stay alive and unchanged while the
// lists are in use.
struct PlacedStrip {
  std::string_view id = {};
  const StripItem* strip = nullptr;
};

// No day id selects the boneyard, meaning strips without a day.
std::vector<PlacedStrip> strips_on(const ProjectSnapshot& snapshot,
                                   std::optional<std::string_view> day_id) {
  std::vector<PlacedStrip> list;
  for (const auto& [id, strip] : snapshot.strips) {
    const bool here = day_id ? strip.day_id == *day_id : !strip.day_id.has_value();
    if (here) list.push_back({id, &strip});
  }
  // Equal positions are ordered by id, so the same snapshot gives the same plan.
  std::ranges::sort(list, [](const PlacedStrip& a, const PlacedStrip& b) {
    return std::tie(a.strip->position, a.id) < std::tie(b.strip->position, b.id);
  });
  return list;
}

// Null for strips of another kind, such as banners; callers treat those as neither a cover nor an
// exterior.
const std::string* scene_of(const PlacedStrip& placed) {
  const auto* scene_strip = std::get_if<strip_kind::Scene>(&placed.strip->kind);
  return scene_strip == nullptr ? nullptr : &scene_strip->scene_id;
}

// A strip whose scene is missing, inactive or in another unit does not count, so it stays on the
// day. Scenes that are both interior and exterior do count.
bool is_exterior_of_unit(const ProjectSnapshot& snapshot, const PlacedStrip& placed,
                         std::string_view unit) {
  const std::string* scene_id = scene_of(placed);
  if (scene_id == nullptr) return false;
  const Scene* scene = json::find_keyed<Scene>(snapshot.scenes, *scene_id);
  return scene != nullptr && scene->is_active() && scene->unit == unit &&
         (scene->script.int_ext == InteriorExterior::Exterior ||
          scene->script.int_ext == InteriorExterior::Both);
}

// SetStrip for every strip of `list` not already at (day, its index).
std::expected<void, SwapError> renumber(const std::vector<PlacedStrip>& list,
                                        std::optional<std::string> day_id, command::Batch& plan) {
  // Positions start at 0, so a list may hold one strip more than the largest position value.
  if (list.size() > std::size_t{std::numeric_limits<std::uint32_t>::max()} + 1) {
    return std::unexpected(SwapError::PositionTooLarge);
  }
  for (std::size_t index = 0; index < list.size(); ++index) {
    const auto position = static_cast<std::uint32_t>(index);
    const StripItem& current = *list[index].strip;
    // Strips already in place get no command. Gaps are closed as well: strips at 0, 2 and 5 become
    // 0, 1 and 2, with commands for the last two only.
    if (current.day_id == day_id && current.position == position) continue;
    plan.commands.emplace_back(command::SetStrip{
        .id = std::string(list[index].id),
        .value = StripItem{.day_id = day_id, .position = position, .kind = current.kind}});
  }
  return {};
}

}  // namespace

std::string_view to_string(SwapError error) {
  switch (error) {
    case SwapError::DayNotFound:
      return "The rain-swap shoot day was not found.";
    case SwapError::CoversNotDistinct:
      return "Select one or more distinct cover scenes.";
    case SwapError::NotAnInteriorCover:
      return "Each cover scene must be an active interior cover set in the shoot day's unit.";
    case SwapError::CoverNotInBoneyard:
      return "Each cover scene needs a strip in the boneyard.";
    case SwapError::CoverOnSeveralStrips:
      return "Select cover scenes with a single boneyard strip.";
    case SwapError::NoExteriorStrips:
      return "The shoot day has no exterior scene strips to replace.";
    case SwapError::PositionTooLarge:
      return "The strip position is too large.";
  }
  return "The rain swap could not be planned.";
}

std::expected<Command, SwapError> plan(const ProjectSnapshot& snapshot,
                                       std::string_view shoot_day_id,
                                       std::span<const std::string> cover_scene_ids) {
  const ShootDay* day = json::find_keyed<ShootDay>(snapshot.shoot_days, shoot_day_id);
  if (day == nullptr) return std::unexpected(SwapError::DayNotFound);
  const std::unordered_set<std::string_view> distinct(cover_scene_ids.begin(),
                                                      cover_scene_ids.end());
  // A set smaller than the list means that a scene was named twice.
  if (cover_scene_ids.empty() || distinct.size() != cover_scene_ids.size()) {
    return std::unexpected(SwapError::CoversNotDistinct);
  }
  std::vector<PlacedStrip> day_list = strips_on(snapshot, shoot_day_id);
  std::vector<PlacedStrip> boneyard = strips_on(snapshot, std::nullopt);

  std::vector<PlacedStrip> covers;
  // Covers are collected in the caller's order, which is the order they get on the day.
  for (const std::string& cover_id : cover_scene_ids) {
    const Scene* scene = json::find_keyed<Scene>(snapshot.scenes, cover_id);
    if (scene == nullptr || !scene->is_active() || !scene->is_cover_set ||
        scene->script.int_ext != InteriorExterior::Interior || scene->unit != day->unit) {
      return std::unexpected(SwapError::NotAnInteriorCover);
    }
    const auto names_cover = [&](const PlacedStrip& p) {
      const std::string* id = scene_of(p);
      return id != nullptr && *id == cover_id;
    };
    const auto found = std::ranges::find_if(boneyard, names_cover);
    if (found == boneyard.end()) return std::unexpected(SwapError::CoverNotInBoneyard);
    // With a second boneyard strip for the same scene it would be unclear which one to move, so
    // the swap is refused. Strips of that scene on shoot days are not looked at.
    if (std::find_if(std::next(found), boneyard.end(), names_cover) != boneyard.end()) {
      return std::unexpected(SwapError::CoverOnSeveralStrips);
    }
    // Copied before the erase, which invalidates the iterator. Taking the strip out also keeps it
    // from being renumbered as part of the boneyard.
    covers.push_back(*found);
    boneyard.erase(found);
  }

  const auto exterior = [&](const PlacedStrip& p) {
    return is_exterior_of_unit(snapshot, p, day->unit);
  };
  const auto first_exterior = std::ranges::find_if(day_list, exterior);
  if (first_exterior == day_list.end()) return std::unexpected(SwapError::NoExteriorStrips);
  // Everything before the first exterior stays on the day, so this index also fits the list left
  // after the exteriors are taken out. With banner, exterior A, interior B, exterior C and one
  // cover X, the index is 1 and the day becomes banner, X, B, while A and C go to the end of the
  // boneyard in that order.
  const auto swap_index = static_cast<std::size_t>(first_exterior - day_list.begin());

  std::vector<PlacedStrip> exteriors;
  std::vector<PlacedStrip> new_day;
  for (const PlacedStrip& p : day_list) (exterior(p) ? exteriors : new_day).push_back(p);
  new_day.insert(new_day.begin() + static_cast<std::ptrdiff_t>(swap_index), covers.begin(),
                 covers.end());
  boneyard.insert(boneyard.end(), exteriors.begin(), exteriors.end());

  command::Batch swap;
  if (auto placed = renumber(new_day, std::string(shoot_day_id), swap); !placed) {
    return std::unexpected(placed.error());
  }
  // The boneyard is renumbered too, since removing covers leaves gaps and the exteriors arriving
  // still carry the day's id and positions. Both lists share one batch, so the swap is a single
  // command.
  if (auto placed = renumber(boneyard, std::nullopt, swap); !placed)
    return std::unexpected(placed.error());
  return Command(std::move(swap));
}

}  // namespace kelvo::rain_swap
