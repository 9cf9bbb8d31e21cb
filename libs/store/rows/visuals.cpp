#include "store/rows/visuals.hpp"

#include "core/json/json.hpp"
#include "store/rows/codec.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

namespace kelvo::store::rows::visuals {

namespace {

constexpr std::string_view shot_columns =
    "sh.scene_id, sh.shot_code, sh.sort_key, sh.framing, sh.angle, "
    "sh.movement, sh.lens_mm, sh.sensor_id, sh.camera_label, sh.setup_mins, sh.shoot_mins, "
    "sh.status, sh.storyboard_asset_id, sh.notes, sh.captured_at";
constexpr std::string_view overhead_columns =
    "o.scene_id, o.name, o.underlay_asset_id, o.px_per_foot, "
    "o.grid_w_ft, o.grid_h_ft, o.canvas_json";

// The whole plan: the row's columns and its node map.
Result<Overhead> decode_plan(const sqlite::Statement& row) {
  auto decoded = decode_overhead(row);
  if (!decoded) return std::unexpected(decoded.error());
  auto nodes = json::from_text<std::map<std::string, OverheadNode>>(decoded->second);
  if (!nodes) return std::unexpected(nodes.error());
  decoded->first.nodes = std::move(*nodes);
  return std::move(decoded->first);
}

}  // namespace

Result<Shot> decode_shot(const sqlite::Statement& row) {
  Shot shot;
  Status status;
  rows::detail::take(status, row.text(0), shot.scene_id);
  rows::detail::take(status, row.text(1), shot.code);
  rows::detail::take(status, row.unsigned32(2), shot.sort_key);
  rows::detail::take(status, row.text(3), shot.framing);
  rows::detail::take(status, row.text(4), shot.angle);
  rows::detail::take(status, row.text(5), shot.movement);
  rows::detail::take(status, row.optional_real(6), shot.lens_mm);
  rows::detail::take(status, row.optional_text(7), shot.sensor_id);
  rows::detail::take(status, row.text(8), shot.camera_label);
  rows::detail::take(status, row.unsigned32(9), shot.setup_minutes);
  rows::detail::take(status, row.unsigned32(10), shot.shoot_minutes);
  rows::detail::take(status, row.text(11), shot.status);
  rows::detail::take(status, row.optional_text(12), shot.storyboard_asset_id);
  rows::detail::take(status, row.text(13), shot.notes);
  std::optional<std::string> captured;
  rows::detail::take(status, row.optional_text(14), captured);
  if (!status) return std::unexpected(status.error());
  if (captured) {
    auto instant = json::from_text<OffsetDateTime>(*captured);
    if (!instant) {
      return std::unexpected(Error{sqlite::Error{
          SQLITE_MISMATCH, fmt::format("Conversion error from type Text at index: 14, {}",
                                       json::to_string(instant.error()))}});
    }
    shot.captured_at = *instant;
  }
  return shot;
}

Result<std::pair<Overhead, std::string>> decode_overhead(const sqlite::Statement& row) {
  Overhead overhead;
  std::string canvas;
  Status status;
  rows::detail::take(status, row.text(0), overhead.scene_id);
  rows::detail::take(status, row.text(1), overhead.name);
  rows::detail::take(status, row.optional_text(2), overhead.underlay_asset_id);
  rows::detail::take(status, row.real(3), overhead.px_per_foot);
  rows::detail::take(status, row.real(4), overhead.grid_width_feet);
  rows::detail::take(status, row.real(5), overhead.grid_height_feet);
  rows::detail::take(status, row.text(6), canvas);
  if (!status) return std::unexpected(status.error());
  return std::pair{std::move(overhead), std::move(canvas)};
}

Result<std::optional<Shot>> shot(sqlite::Connection& connection, std::string_view project_id,
                                 std::string_view shot_id) {
  const auto sql =
      fmt::format("SELECT {} FROM shots sh WHERE project_id = ?1 AND id = ?2", shot_columns);
  return rows::first(connection, sql, decode_shot, project_id, shot_id);
}

Result<json::Keyed<Shot>> shots(sqlite::Connection& connection, std::string_view project_id) {
  const auto sql = fmt::format(
      "SELECT {}, sh.id FROM shots sh JOIN scenes s ON s.id = sh.scene_id "
      "WHERE sh.project_id = ?1 ORDER BY s.sort_key, s.id, sh.sort_key, sh.id",
      shot_columns);
  return rows::collect(connection, sql, rows::keyed(15, decode_shot), project_id);
}

Status set_shot(sqlite::Connection& connection, std::string_view project_id,
                std::string_view shot_id, const std::optional<Shot>& shot) {
  if (!shot) {
    return rows::execute(connection, "DELETE FROM shots WHERE project_id = ?1 AND id = ?2",
                         project_id, shot_id);
  }
  std::optional<std::string> captured;
  if (shot->captured_at) captured = json::to_text(*shot->captured_at);
  return rows::execute(
      connection,
      "INSERT INTO shots (project_id, id, scene_id, shot_code, sort_key, framing, angle, movement, "
      "lens_mm, sensor_id, camera_label, setup_mins, shoot_mins, status, storyboard_asset_id, "
      "notes, captured_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17) "
      "ON CONFLICT(id) DO UPDATE SET scene_id = excluded.scene_id, "
      "shot_code = excluded.shot_code, sort_key = excluded.sort_key, framing = excluded.framing, "
      "angle = excluded.angle, movement = excluded.movement, lens_mm = excluded.lens_mm, "
      "sensor_id = excluded.sensor_id, camera_label = excluded.camera_label, "
      "setup_mins = excluded.setup_mins, shoot_mins = excluded.shoot_mins, "
      "status = excluded.status, storyboard_asset_id = excluded.storyboard_asset_id, "
      "notes = excluded.notes, captured_at = excluded.captured_at",
      project_id, shot_id, shot->scene_id, shot->code, shot->sort_key, shot->framing, shot->angle,
      shot->movement, shot->lens_mm, shot->sensor_id, shot->camera_label, shot->setup_minutes,
      shot->shoot_minutes, shot->status, shot->storyboard_asset_id, shot->notes, captured);
}

Result<std::optional<Overhead>> overhead(sqlite::Connection& connection,
                                         std::string_view project_id,
                                         std::string_view overhead_id) {
  const auto sql =
      fmt::format("SELECT {} FROM overheads o WHERE project_id = ?1 AND id = ?2", overhead_columns);
  return rows::first(connection, sql, decode_plan, project_id, overhead_id);
}

Result<json::Keyed<Overhead>> overheads(sqlite::Connection& connection,
                                        std::string_view project_id) {
  const auto sql = fmt::format(
      "SELECT {}, o.id FROM overheads o JOIN scenes s ON s.id = o.scene_id "
      "WHERE o.project_id = ?1 ORDER BY s.sort_key, s.id, o.name, o.id",
      overhead_columns);
  return rows::collect(connection, sql, rows::keyed(7, decode_plan), project_id);
}

Status set_overhead(sqlite::Connection& connection, std::string_view project_id,
                    std::string_view overhead_id, const std::optional<Overhead>& overhead) {
  if (!overhead) {
    return rows::execute(connection, "DELETE FROM overheads WHERE project_id = ?1 AND id = ?2",
                         project_id, overhead_id);
  }
  const std::string canvas = json::to_text(overhead->nodes);
  return rows::execute(
      connection,
      "INSERT INTO overheads (project_id, id, scene_id, name, underlay_asset_id, px_per_foot, "
      "grid_w_ft, grid_h_ft, canvas_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) "
      "ON CONFLICT(id) DO UPDATE SET scene_id = excluded.scene_id, name = excluded.name, "
      "underlay_asset_id = excluded.underlay_asset_id, px_per_foot = excluded.px_per_foot, "
      "grid_w_ft = excluded.grid_w_ft, grid_h_ft = excluded.grid_h_ft, "
      "canvas_json = excluded.canvas_json",
      project_id, overhead_id, overhead->scene_id, overhead->name, overhead->underlay_asset_id,
      overhead->px_per_foot, overhead->grid_width_feet, overhead->grid_height_feet, canvas);
}

}  // namespace kelvo::store::rows::visuals
