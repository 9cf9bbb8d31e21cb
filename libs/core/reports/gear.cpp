#include "core/reports/gear.hpp"

#include "core/reports/gear_catalogue.hpp"
#include "core/reports/node_properties.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/match_key.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

namespace kelvo::reports {
namespace {

constexpr std::array<std::string_view, 13> excluded_categories = {"cast",
                                                                  "notes",
                                                                  "extras",
                                                                  "safety",
                                                                  "background",
                                                                  "notes_safety",
                                                                  "notes/safety",
                                                                  "notes, safety",
                                                                  "notes / safety",
                                                                  "background_extras",
                                                                  "background/extras",
                                                                  "background, extras",
                                                                  "background / extras"};

bool is_gear_category(std::string_view trimmed) {
  return !trimmed.empty() &&
         std::ranges::none_of(excluded_categories, [&](std::string_view excluded) {
           return text::equals_ignoring_ascii_case(trimmed, excluded);
         });
}

// (fixture id; kind and folded name when there is no fixture id; watts)
using GroupKey =
    std::tuple<std::optional<std::string>, std::optional<std::pair<std::string, std::string>>,
               std::optional<std::uint32_t>>;

struct Group {
  std::string name = {};
  std::string key = {};                                       // the first node's item key
  std::set<std::string> other_keys = {};                      // the other nodes' item keys
  std::map<std::string, GearSetup, std::less<>> setups = {};  // by overhead id
};

GroupKey group_key(std::string_view fixture_id, const OverheadNode& node, std::string_view name,
                   std::optional<std::uint32_t> watts, std::string (*fold)(std::string_view)) {
  if (!fixture_id.empty()) return {std::string(fixture_id), std::nullopt, watts};
  return {std::nullopt, std::pair(node.kind, fold(name)), watts};
}

std::string_view trimmed_string(const json::Value& properties, std::string_view key) {
  const std::string* value = string_property(properties, key);
  return value != nullptr ? text::trim_white_space(*value) : std::string_view{};
}

std::string item_key(const GroupKey& key) {
  const auto& [fixture_id, kind_name, watts] = key;
  json::Value::Array parts(3);
  if (fixture_id) parts[0] = json::Value(*fixture_id);
  if (kind_name) parts[1] = json::Value(json::Value::Array{kind_name->first, kind_name->second});
  if (watts) parts[2] = json::Value(*watts);
  return "fixture:" + json::Value(std::move(parts)).to_text();
}

void add_node(std::map<GroupKey, Group>& groups, std::string_view overhead_id,
              const Overhead& overhead, const std::string& node_id, const OverheadNode& node) {
  const json::Value& properties = node.properties;
  const std::string_view fixture_id = trimmed_string(properties, "fixture_id");
  const GearCatalogueRow* row = fixture_id.empty() ? nullptr : find_gear_row(fixture_id);
  std::optional<std::uint32_t> watts = u32_property(properties, "watts");
  if (!watts && row != nullptr && row->is_light) watts = row->watts;
  const bool fixture_kind = node.kind == "grip" || node.kind == "light" || node.kind == "fixture" ||
                            node.kind == "practical";
  if (!watts && fixture_id.empty() && !fixture_kind) return;

  const std::string_view fixture_name = trimmed_string(properties, "fixture_name");
  std::string_view name = fixture_name;
  if (name.empty() && row != nullptr) name = row->name;
  if (name.empty() && row == nullptr) name = trimmed_string(properties, "label");
  if (name.empty()) name = fixture_id;
  if (name.empty()) name = node_id;

  // Labels match under their composed match key, but an item's key holds its
  // label lower-cased as typed: rental terms were stored under that key.
  std::string stored_key = item_key(group_key(fixture_id, node, name, watts, text::to_lower));
  auto [group, created] =
      groups.try_emplace(group_key(fixture_id, node, name, watts, text::lower_key));
  if (created) {
    group->second.name = std::string(name);
    group->second.key = std::move(stored_key);
  } else if (stored_key != group->second.key) {
    group->second.other_keys.insert(std::move(stored_key));
  }
  auto setup = group->second.setups.find(overhead_id);
  if (setup == group->second.setups.end()) {
    setup =
        group->second.setups
            .emplace(std::string(overhead_id), GearSetup{.overhead_id = std::string(overhead_id),
                                                         .scene_id = overhead.scene_id})
            .first;
  }
  setup->second.quantity += node_count(properties);  // 2^32 nodes of 2^32 fit 64 bits
  setup->second.node_ids.push_back(node_id);
  if (!true_property(properties, "packed")) setup->second.packed = false;
  if (!fixture_name.empty()) group->second.name = std::string(name);
}

}  // namespace

std::vector<KeyedGearItem> gear_items(const ProjectSnapshot& snapshot,
                                      const std::set<std::string_view>& scene_ids) {
  std::map<std::string_view, std::vector<GearScene>, std::less<>> demand;
  for (const SceneTag& tag : snapshot.tags) {
    if (scene_ids.contains(tag.scene_id)) {
      demand[tag.element_id].push_back({.scene_id = tag.scene_id, .quantity = tag.tag.quantity});
    }
  }

  std::vector<KeyedGearItem> items;
  for (const auto& [id, element] : snapshot.elements) {
    const std::string_view category = text::trim_white_space(element.category);
    if (!is_gear_category(category) || element.cast_num) continue;
    const auto found = demand.find(id);
    if (found == demand.end()) continue;
    std::vector<GearScene> scenes = std::move(found->second);
    demand.erase(found);
    std::uint64_t quantity = 0;
    for (const GearScene& scene : scenes)
      quantity = std::max<std::uint64_t>(quantity, scene.quantity);
    items.push_back({.key = "element:" + id,
                     .item = DayGearItem{.name = element.name,
                                         .category = std::string(category),
                                         .quantity = quantity,
                                         .source = gear_source::Tagged{
                                             .element_id = id,
                                             .packed = true_property(element.metadata, "packed"),
                                             .scenes = std::move(scenes)}}});
  }

  std::map<GroupKey, Group> groups;
  for (const auto& [overhead_id, overhead] : snapshot.overheads) {
    if (!scene_ids.contains(overhead.scene_id)) continue;
    for (const auto& [node_id, node] : overhead.nodes)
      add_node(groups, overhead_id, overhead, node_id, node);
  }
  for (auto& [key, group] : groups) {
    gear_source::Overhead source{.fixture_id = std::get<0>(key), .watts = std::get<2>(key)};
    std::uint64_t quantity = 0;
    for (auto& [overhead_id, setup] : group.setups) {
      quantity = std::max(quantity, setup.quantity);
      source.setups.push_back(std::move(setup));
    }
    // The composed label's key, which one build wrote.
    if (std::string composed = item_key(key); composed != group.key)
      group.other_keys.insert(std::move(composed));
    items.push_back({.key = std::move(group.key),
                     .other_keys = {group.other_keys.begin(), group.other_keys.end()},
                     .item = DayGearItem{.name = std::move(group.name),
                                         .category = "Grip and electric",
                                         .quantity = quantity,
                                         .source = std::move(source)}});
  }

  std::ranges::stable_sort(items, [](const KeyedGearItem& a, const KeyedGearItem& b) {
    return std::tie(a.item.category, a.item.name) < std::tie(b.item.category, b.item.name);
  });
  return items;
}

std::optional<DayGearChecklist> day_gear_checklist(const ProjectSnapshot& snapshot,
                                                   std::string_view shoot_day_id) {
  const bool known = std::ranges::any_of(
      snapshot.shoot_days, [&](const auto& day) { return day.first == shoot_day_id; });
  if (!known) return std::nullopt;
  DayGearChecklist checklist{.shoot_day_id = std::string(shoot_day_id)};
  for (KeyedGearItem& keyed : gear_items(snapshot, scheduled_scene_ids(snapshot, shoot_day_id))) {
    checklist.items.push_back(std::move(keyed.item));
  }
  return checklist;
}

}  // namespace kelvo::reports
