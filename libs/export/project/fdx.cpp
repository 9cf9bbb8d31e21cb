#include "export/project/fdx.hpp"

#include "export/fdx/fdx.hpp"
#include "export/project/script_order.hpp"

#include <map>
#include <string_view>
#include <vector>

namespace kelvo::exports::project {

std::expected<std::string, ProjectExportError> export_fdx(const ProjectSnapshot& snapshot) {
  const OrderedScenes order = ordered_scenes(snapshot);
  std::map<std::string_view, std::size_t, std::less<>> positions;
  std::vector<ScriptScene> scenes;
  scenes.reserve(order.size());
  for (const auto& [id, scene] : order) {
    positions.emplace(id, scenes.size());
    scenes.push_back(scene->script);
    if (!scene->is_active()) scenes.back().omitted = true;
  }
  std::map<std::string_view, const Element*, std::less<>> elements;
  for (const auto& [id, element] : snapshot.elements) elements.emplace(id, &element);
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
