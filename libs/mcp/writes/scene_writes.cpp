/*
 * Builds the commands that add shots or element tags to a scene, propose an alternative stripboard
 * and pin a lookbook note. The two scene builders first make sure the scene exists, then find the
 * highest number in use and count on from it while filling one batch. Ids are drawn here and not
 * left to the store, so that a later command in the same batch can refer to a shot or element the
 * batch itself creates; the creating command therefore comes first. A refusal at any entry returns
 * before the batch or board is handed over, so no partial result gets out.
 */
#include "core/model/element_key.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "mcp/writes/writes.hpp"
#include "store/random_id.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kelvo::mcp::writes {
namespace {

// Shown after "Invalid command: ".
constexpr std::string_view no_tags = "Provide at least one element tag.";
constexpr std::string_view blank_element = "Element category and name are required.";
constexpr std::string_view no_cast_number = "No more cast numbers are available.";
constexpr std::string_view tagged_twice = "Tag each element only once per scene.";
constexpr std::string_view no_shots = "Provide at least one shot.";
constexpr std::string_view shot_list_full = "The shot list is full.";
constexpr std::string_view empty_draft = "The proposed board needs at least one strip.";
constexpr std::string_view board_full = "The stripboard is full.";
constexpr std::string_view strip_left_out = "Include every main-board strip exactly once.";

// Lets ElementKey serve as a key in tag_command's index. The factor 31 makes the order of the two
// strings count, so swapping category and name normally gives another hash; overflow just wraps,
// as the type is unsigned.
struct KeyHash {
  std::size_t operator()(const ElementKey& key) const {
    const std::hash<std::string> hash;
    return hash(key.category) * 31 + hash(key.name);
  }
};

// Tells an unknown scene id apart from a scene that merely has no shots or tags yet.
bool scene_exists(const ProjectSnapshot& snapshot, const std::string& id) {
  return std::ranges::any_of(snapshot.scenes,
                             [&id](const auto& entry) { return entry.first == id; });
}

}  // namespace

store::Result<Command> shots_command(const ProjectSnapshot& snapshot, const SceneShots& input) {
  if (!scene_exists(snapshot, input.scene_id)) {
    return std::unexpected(store::Error::Missing{"Scene", input.scene_id});
  }
  if (input.shots.empty()) return store::refuse(no_shots);
  // Holds the scene's highest sort key until the increment below. Existing keys 1, 2 and 7 give
  // new shots 8 and 9, leaving the gap alone; a scene without shots starts at 1.
  std::uint32_t next = 0;
  for (const auto& [id, shot] : snapshot.shots) {
    if (shot.scene_id == input.scene_id) next = std::max(next, shot.sort_key);
  }
  ++next;  // wraps to 0 past the largest key: the list is full
  std::vector<Command> commands;
  for (const NewShot& planned : input.shots) {
    // Tested for each shot because the counter can also wrap partway. If the highest key is
    // 4294967294, the first new shot takes 4294967295, the counter becomes 0 and a second shot
    // refuses the whole input.
    if (next == 0) return store::refuse(shot_list_full);
    std::string id = store::random_uuid();
    commands.emplace_back(
        command::SetShot{.id = id,
                         .value = Shot{.scene_id = input.scene_id,
                                       .code = std::string(text::trim_white_space(planned.code)),
                                       .sort_key = next,
                                       .framing = planned.framing,
                                       .angle = planned.angle,
                                       .movement = planned.movement,
                                       .lens_mm = planned.lens_mm,
                                       .sensor_id = planned.sensor_id,
                                       .camera_label = planned.camera_label,
                                       .setup_minutes = planned.setup_minutes,
                                       .shoot_minutes = planned.shoot_minutes,
                                       .status = "Pending",
                                       .notes = planned.notes}});
    // Details are a separate command under the same id. The id may be moved from here because
    // SetShot above took its own copy.
    if (!planned.subject.empty() || !planned.lens_text.empty()) {
      commands.emplace_back(command::SetShotDetails{
          .id = std::move(id),
          .value = ShotDetails{.subject = planned.subject, .lens_text = planned.lens_text}});
    }
    ++next;
  }
  return Command{command::Batch{std::move(commands)}};
}

store::snapshot::Part tag_part(const SceneTags& input) {
  store::snapshot::Part part{.scene = input.scene_id};
  for (const ElementTag& entry : input.elements)
    part.element_keys.push_back(element_key(entry.category, entry.name));
  return part;
}

store::Result<Command> tag_command(const ProjectSnapshot& snapshot, const SceneTags& input) {
  if (!scene_exists(snapshot, input.scene_id))
    return std::unexpected(store::Error::Missing{"Scene", input.scene_id});
  if (input.elements.empty()) return store::refuse(no_tags);

  // Among elements with equal keys the smallest id (the first in the
  // snapshot's order) is the one tagged.
  std::unordered_map<ElementKey, std::string, KeyHash> index;
  // The maximum runs over every element that has a cast number, whatever its category, and stays 0
  // when there is none, so the first cast member becomes 1.
  std::uint32_t cast_number = 0;
  for (const auto& [id, element] : snapshot.elements) {
    index.try_emplace(element_key(element.category, element.name), id);
    if (element.cast_num) cast_number = std::max(cast_number, *element.cast_num);
  }

  // Holds element ids, for existing and newly created elements alike.
  std::unordered_set<std::string> tagged;
  std::vector<Command> commands;
  for (const ElementTag& entry : input.elements) {
    const std::string_view category = text::trim_white_space(entry.category);
    const std::string_view name = text::trim_white_space(entry.name);
    if (category.empty() || name.empty()) {
      return store::refuse(blank_element);
    }
    // The index also gains the elements created in this loop. Two entries for the same new name
    // therefore resolve to one id and are refused as a repeat, where otherwise two elements would
    // be created.
    auto found = index.find(element_key(category, name));
    if (found == index.end()) {
      Element element{.category = std::string(category),
                      .name = std::string(name),
                      .notes = {},
                      .metadata = json::Value::Object{}};
      if (text::equals_ignoring_ascii_case(category, "cast")) {
        // Has to come before the increment, which would wrap to 0 at the maximum. With a highest
        // number of 12, two new cast members get 13 and 14.
        if (cast_number == std::numeric_limits<std::uint32_t>::max()) {
          return store::refuse(no_cast_number);
        }
        element.cast_num = ++cast_number;
      }
      std::string id = store::random_uuid();
      commands.emplace_back(command::SetElement{.id = id, .value = std::move(element)});
      // The key was just found missing, so this inserts and `found` points at the new entry. From
      // here on, new and existing elements are handled alike.
      found = index.emplace(element_key(category, name), std::move(id)).first;
    }
    // The insert fails when an earlier entry already tagged this element.
    if (!tagged.insert(found->second).second) {
      return store::refuse(tagged_twice);
    }
    std::optional<ScriptSpan> span;
    if (entry.span)
      span = ScriptSpan{
          .block = entry.span->block, .start = entry.span->start, .end = entry.span->end};
    commands.emplace_back(command::TagElement{
        .scene_id = input.scene_id,
        .element_id = found->second,
        .value = Tag{.span = span, .quantity = entry.quantity, .notes = entry.notes}});
  }
  return Command{command::Batch{std::move(commands)}};
}

store::Result<Command> draft_command(const ProjectSnapshot& snapshot,
                                     const StripboardDraft& input) {
  // Views and pointers into the snapshot's strips, not copies; each strip leaves the map once it
  // has been placed.
  std::unordered_map<std::string_view, const StripItem*> unplaced;
  for (const auto& [id, strip] : snapshot.strips) unplaced.emplace(id, &strip);
  if (input.strips.empty()) return store::refuse(empty_draft);
  std::map<std::optional<std::string>, std::uint32_t> next_position;  // none: the boneyard
  AlternateStripboard board{.name = input.name};
  for (const Placement& placement : input.strips) {
    const auto found = unplaced.find(placement.strip_id);
    // Covers both an id that isn't on the main board and a strip listed a second time, which was
    // erased at its first placement.
    if (found == unplaced.end()) {
      return std::unexpected(
          store::Error::Missing{"Unassigned main-board strip", placement.strip_id});
    }
    const StripItem& main = *found->second;
    unplaced.erase(found);
    // A day seen for the first time starts at 0, and strips without a day share a counter of their
    // own. Placing A on day 1, B on no day and C on day 1 gives positions 0, 0 and 1.
    std::uint32_t& position = next_position[placement.day_id];
    if (position == std::numeric_limits<std::uint32_t>::max()) return store::refuse(board_full);
    board.strips.emplace_back(
        placement.strip_id,
        StripItem{.day_id = placement.day_id, .position = position++, .kind = main.kind});
  }
  // Unknown and repeated strips were refused in the loop, so what remains are strips the draft
  // left out. Together the checks make the draft a full reordering of the main board.
  if (!unplaced.empty()) return store::refuse(strip_left_out);
  return Command{
      command::SetAlternateStripboard{.id = store::random_uuid(), .value = std::move(board)}};
}

// The board and scene ids are passed on without a lookup, as there is no snapshot here. Each call
// draws a fresh item id, so repeating an input describes a second note and doesn't replace the
// first.
Command note(const LookbookNote& input) {
  return Command{
      command::SetBoardItem{.board_id = input.board_id,
                            .item_id = store::random_uuid(),
                            .value = BoardItem{.x = input.x,
                                               .y = input.y,
                                               .width = 208,
                                               .height = 80,
                                               .kind = board_item::Note{.text = input.text},
                                               .scene_ids = input.scene_ids}}};
}

}  // namespace kelvo::mcp::writes
