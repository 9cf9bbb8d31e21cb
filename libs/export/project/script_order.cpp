/*
 * Collects pointers to the snapshot's scenes in one vector and sorts that, so no scene is copied
 * and the snapshot must outlive the result.
 */
#include "export/project/script_order.hpp"

#include <algorithm>
#include <tuple>

namespace kelvo::exports::project {

OrderedScenes ordered_scenes(const ProjectSnapshot& snapshot) {
  OrderedScenes scenes;
  scenes.reserve(snapshot.scenes.size());
  for (const auto& [id, scene] : snapshot.scenes) scenes.emplace_back(id, &scene);
  std::ranges::stable_sort(scenes, [](const auto& a, const auto& b) {
    return std::tuple(a.second->sort_key, a.first) < std::tuple(b.second->sort_key, b.first);
  });
  return scenes;
}

}  // namespace kelvo::exports::project
