#include "core/slate/take_log.hpp"

#include <algorithm>
#include <map>
#include <string_view>
#include <tuple>

namespace kelvo {
namespace {

// Id to record; the first of a repeated id stays, so the join never depends
// on which duplicate a map happened to keep.
template <class T>
std::map<std::string_view, const T*> index_by_id(json::KeyedSpan<T> entries) {
  std::map<std::string_view, const T*> index;
  for (const auto& [id, record] : entries) index.emplace(id, &record);
  return index;
}

auto sort_key(const TakeLogRow& row) {
  // std::string_view compares bytes as unsigned char: "S10" < "S9", "A" < "a".
  return std::tuple(row.scene.get().sort_key, std::string_view(row.shot.get().scene_id),
                    row.shot.get().sort_key, std::string_view(row.take.get().shot_id),
                    row.take.get().take_num, std::string_view(row.take_id.get()));
}

}  // namespace

std::vector<TakeLogRow> take_log(json::KeyedSpan<Scene> scenes, json::KeyedSpan<Shot> shots,
                                 json::KeyedSpan<Take> takes) {
  const auto scene_index = index_by_id(scenes);
  const auto shot_index = index_by_id(shots);
  std::vector<TakeLogRow> rows;
  rows.reserve(takes.size());
  for (const auto& [take_id, take] : takes) {
    const auto shot = shot_index.find(take.shot_id);
    if (shot == shot_index.end()) continue;
    const auto scene = scene_index.find(shot->second->scene_id);
    if (scene == scene_index.end()) continue;
    rows.push_back(TakeLogRow{take_id, *scene->second, *shot->second, take});
  }
  // Stable: rows with equal keys (repeated take ids) stay in listed order.
  std::stable_sort(rows.begin(), rows.end(), [](const TakeLogRow& a, const TakeLogRow& b) {
    return sort_key(a) < sort_key(b);
  });
  return rows;
}

}  // namespace kelvo
