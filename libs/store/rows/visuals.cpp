#include "store/rows/visuals.hpp"

#include "core/json/keyed_positions.hpp"
#include "store/rows/listing_order.hpp"

#include <fmt/format.h>

#include <tuple>

namespace kelvo::store::rows::visuals {

Result<json::Keyed<Shot>> shots(sqlite::Connection& connection, std::string_view project_id,
                                const json::Keyed<Scene>& scenes) {
  auto listed = shot_rows().list_stored(connection, project_id);
  if (!listed) return listed;
  // Scenes are listed by sort key, then id: a scene's place stands for both,
  // and for its id, which only orders the shots of scenes not listed.
  const json::KeyedPositions scene_places(scenes);
  sort_by_key(*listed, [&scene_places](const std::pair<std::string, Shot>& shot) {
    const Shot& record = shot.second;
    const auto place = scene_places.of(record.scene_id);
    return std::tuple(place,
                      BinaryText(place ? std::string_view() : std::string_view(record.scene_id)),
                      record.sort_key, BinaryText(shot.first));
  });
  return listed;
}

Result<json::Keyed<Shot>> scene_shots(sqlite::Connection& connection, std::string_view project_id,
                                      std::string_view scene_id) {
  const auto& shots = shot_rows();
  static const std::string sql =
      fmt::format("SELECT id, {} FROM shots WHERE {} AND scene_id = ?2 ORDER BY sort_key, id",
                  shots.columns(), shots.scope());
  return shots.select(connection, sql, project_id, scene_id);
}

}  // namespace kelvo::store::rows::visuals
