#include "core/av/av_script.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace kelvo {
namespace {

using RowRef = const std::pair<std::string, AvRow>*;
using SceneRef = const std::pair<std::string, Scene>*;

// Scenes and rows alike: sort key, then id byte by byte.
constexpr auto by_sort_key_then_id = [](const auto* a, const auto* b) {
  return std::tuple(a->second.sort_key, std::string_view(a->first)) <
         std::tuple(b->second.sort_key, std::string_view(b->first));
};

}  // namespace

AvScript av_script(json::KeyedSpan<Scene> scenes, json::KeyedSpan<AvRow> av_rows) {
  std::map<std::string_view, std::vector<RowRef>> rows_by_scene;
  for (const auto& entry : av_rows) rows_by_scene[entry.second.scene_id].push_back(&entry);

  std::vector<SceneRef> kept;
  for (const auto& entry : scenes) {
    if (entry.second.is_active()) kept.push_back(&entry);
  }
  // Stable, so a repeated scene id keeps its listed order.
  std::stable_sort(kept.begin(), kept.end(), by_sort_key_then_id);

  AvScript script;
  script.scenes.reserve(kept.size());
  for (const SceneRef scene : kept) {
    AvScene view{.scene_id = scene->first};
    // Taken out of the map, so a scene listed twice gets its rows once.
    if (auto found = rows_by_scene.extract(std::string_view(scene->first))) {
      std::vector<RowRef>& rows = found.mapped();
      std::stable_sort(rows.begin(), rows.end(), by_sort_key_then_id);
      view.rows.reserve(rows.size());
      for (const RowRef row : rows) {
        view.total_duration_seconds += row->second.duration_seconds;
        view.rows.push_back(*row);
      }
    }
    script.total_duration_seconds += view.total_duration_seconds;
    script.scenes.push_back(std::move(view));
  }
  return script;
}

}  // namespace kelvo
