// Shots and overhead plans in their rows. A shot's `captured_at` is stored as
// its JSON text (a quoted string), NULL while the shot has none. An
// overhead's nodes are the `canvas_json` object. A shot's details and an
// overhead's north angle live beside the record and survive its upserts.
// One thread at a time, like the connection.
#pragma once

#include "core/json/codec.hpp"
#include "core/model/overhead.hpp"
#include "core/model/scene.hpp"
#include "core/model/shot.hpp"
#include "store/error.hpp"
#include "store/rows/table.hpp"
#include "store/sqlite/connection.hpp"

#include <string_view>

namespace kelvo::store::rows::visuals {

inline constexpr Column shot_columns[] = {
    {.field = "scene_id", .column = "scene_id"},
    {.field = "code", .column = "shot_code"},
    {.field = "sort_key", .column = "sort_key"},
    {.field = "framing", .column = "framing"},
    {.field = "angle", .column = "angle"},
    {.field = "movement", .column = "movement"},
    {.field = "lens_mm", .column = "lens_mm"},
    {.field = "sensor_id", .column = "sensor_id"},
    {.field = "camera_label", .column = "camera_label"},
    {.field = "setup_minutes", .column = "setup_mins"},
    {.field = "shoot_minutes", .column = "shoot_mins"},
    {.field = "status", .column = "status"},
    {.field = "captured_at", .column = "captured_at", .conversion = Conversion::JsonOrNull},
    {.field = "storyboard_asset_id", .column = "storyboard_asset_id"},
    {.field = "notes", .column = "notes"},
};
// In script order: scene sort key and id, then shot sort key and id.
inline constexpr Table shot_table{
    .name = "shots",
    .order = "scene_id, sort_key, id",
    .order_owner = {.table = "scenes", .column = "scene_id", .by = by_scene_order},
    .columns = shot_columns};

inline constexpr Column overhead_columns[] = {
    {.field = "scene_id", .column = "scene_id"},
    {.field = "name", .column = "name"},
    {.field = "underlay_asset_id", .column = "underlay_asset_id"},
    {.field = "px_per_foot", .column = "px_per_foot"},
    {.field = "grid_width_feet", .column = "grid_w_ft"},
    {.field = "grid_height_feet", .column = "grid_h_ft"},
    {.field = "nodes", .column = "canvas_json", .conversion = Conversion::Json},
};
// Scene sort key and id, then plan name and id.
inline constexpr Table overhead_table{
    .name = "overheads",
    .order = "scene_id, name, id",
    .order_owner = {.table = "scenes", .column = "scene_id", .by = by_scene_order},
    .columns = overhead_columns};

// Built on first use, never at start-up: each builds its statements' text.
inline const Rows<Shot>& shot_rows() {
  static const Rows<Shot> rows{shot_table};
  return rows;
}
inline const Rows<Overhead>& overhead_rows() {
  static const Rows<Overhead> rows{overhead_table};
  return rows;
}

// Every shot of the project in script order, as shot_rows().list() gives
// them; `scenes` are the project's scenes as scene_rows().list() gives them.
[[nodiscard]] Result<json::Keyed<Shot>> shots(sqlite::Connection& connection,
                                              std::string_view project_id,
                                              const json::Keyed<Scene>& scenes);

// The shots of one scene by sort key, then id: their order in shots().
[[nodiscard]] Result<json::Keyed<Shot>> scene_shots(sqlite::Connection& connection,
                                                    std::string_view project_id,
                                                    std::string_view scene_id);

}  // namespace kelvo::store::rows::visuals
