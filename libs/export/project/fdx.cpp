/*
 * Lines up the scenes in script order, resolves each tag to an element and a scene index, and
 * hands both lists to the screenplay writer. Both lists hold pointers, into the snapshot or into
 * the local copies of dropped scenes, so the writer has to run before the function returns.
 */
#include "export/project/fdx.hpp"

#include "export/fdx/fdx.hpp"
#include "export/project/script_order.hpp"

#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelvo::exports::project {

std::expected<std::string, ProjectExportError> export_fdx(const ProjectSnapshot& snapshot) {
  const OrderedScenes order = ordered_scenes(snapshot);
  std::unordered_map<std::string_view, std::size_t> positions;
  std::vector<const ScriptScene*> scenes;
  scenes.reserve(order.size());
  // A dropped scene is written as omitted: only its number, heading and the
  // heading block's page start are written, so only those are copied.
  std::deque<ScriptScene> dropped;
  for (const auto& [id, scene] : order) {
    // Runs before the scene is pushed, so the size is the index it is about to get: 2 for the
    // third scene.
    positions.try_emplace(id, scenes.size());
    if (scene->is_active() || scene->script.omitted) {
      scenes.push_back(&scene->script);
      continue;
    }
    const ScriptScene& script = scene->script;
    // A deque leaves its elements in place as it grows at the back; a vector could move them and
    // break the pointers in scenes.
    ScriptScene& copy = dropped.emplace_back(
        ScriptScene{.number = script.number, .heading = script.heading, .omitted = true});
    if (const ScriptBlock* heading = script.heading_block()) {
      copy.blocks.push_back({.kind = BlockKind::Heading, .page_start = heading->page_start});
    }
    scenes.push_back(&copy);
  }
  std::unordered_map<std::string_view, const Element*> elements;
  for (const auto& [id, element] : snapshot.elements) elements.try_emplace(id, &element);
  std::vector<fdx::SceneTag> tags;
  for (const SceneTag& tag : snapshot.tags) {
    const auto scene = positions.find(tag.scene_id);
    const auto element = elements.find(tag.element_id);
    if (scene == positions.end() || element == elements.end()) continue;
    tags.push_back({.element = element->second, .tag = &tag.tag, .scene = scene->second});
  }
  auto text = fdx::export_script(scenes, tags);
  if (!text) return std::unexpected(ProjectExportError(text.error()));
  return std::move(*text);
}

}  // namespace kelvo::exports::project
