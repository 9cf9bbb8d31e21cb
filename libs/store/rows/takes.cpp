#include "store/rows/takes.hpp"

#include "core/json/json.hpp"
#include "store/rows/codec.hpp"

#include <fmt/format.h>

namespace kelvo::store::rows {

namespace takes {

namespace {

constexpr std::string_view take_object =
    "json_object('shot_id', t.shot_id, 'take_num', t.take_num, 'camera_roll', t.camera_roll, "
    "'sound_roll', t.sound_roll, 'lens_mm', t.lens_mm, "
    "'circled', json(CASE t.circled WHEN 1 THEN 'true' ELSE 'false' END), "
    "'duration_sec', t.duration_sec, 'notes', t.notes, "
    "'continuity_asset_ids', json(t.continuity_asset_ids_json), "
    "'recorded_at', json(t.recorded_at))";

Result<json::Keyed<Take>> of_shot(sqlite::Connection& connection, std::string_view project_id,
                                  std::string_view shot_id) {
  const auto sql = fmt::format(
      "SELECT t.id, {} FROM takes t JOIN shots sh ON sh.id = t.shot_id\n"
      "WHERE sh.project_id = ?1 AND t.shot_id = ?2 ORDER BY t.take_num, t.id",
      take_object);
  return rows::list<Take>(connection, sql, project_id, shot_id);
}

}  // namespace

Result<std::optional<Take>> find(sqlite::Connection& connection, std::string_view project_id,
                                 std::string_view take_id) {
  const auto sql = fmt::format(
      "SELECT {} FROM takes t JOIN shots sh ON sh.id = t.shot_id\n"
      "WHERE sh.project_id = ?1 AND t.id = ?2",
      take_object);
  return rows::read<Take>(connection, sql, project_id, take_id);
}

Result<json::Keyed<Take>> list(sqlite::Connection& connection, std::string_view project_id) {
  const auto sql = fmt::format(
      "SELECT t.id, {} FROM takes t JOIN shots sh ON sh.id = t.shot_id\n"
      "WHERE sh.project_id = ?1\n"
      "ORDER BY sh.scene_id, sh.sort_key, sh.id, t.take_num, t.id",
      take_object);
  return rows::list<Take>(connection, sql, project_id);
}

Result<Change> upsert(sqlite::Connection& connection, std::string_view project_id,
                      std::string_view take_id, const Take& take,
                      std::vector<DomainEvent>& events) {
  auto previous = find(connection, project_id, take_id);
  if (!previous) return std::unexpected(previous.error());
  const std::string photos = json::to_text(take.continuity_asset_ids);
  const std::string recorded = json::to_text(take.recorded_at);
  auto statement = rows::detail::prepared(
      connection,
      "INSERT INTO takes (id, shot_id, take_num, camera_roll, sound_roll, lens_mm, circled, "
      "duration_sec, notes, continuity_asset_ids_json, recorded_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
      "ON CONFLICT(id) DO UPDATE SET shot_id = excluded.shot_id, take_num = excluded.take_num, "
      "camera_roll = excluded.camera_roll, sound_roll = excluded.sound_roll, "
      "lens_mm = excluded.lens_mm, circled = excluded.circled, "
      "duration_sec = excluded.duration_sec, notes = excluded.notes, "
      "continuity_asset_ids_json = excluded.continuity_asset_ids_json, "
      "recorded_at = excluded.recorded_at "
      "WHERE EXISTS (SELECT 1 FROM shots WHERE id = takes.shot_id AND project_id = ?12)",
      take_id, take.shot_id, take.take_num, take.camera_roll, take.sound_roll, take.lens_mm,
      take.circled ? 1 : 0, take.duration_sec, take.notes, photos, recorded, project_id);
  if (!statement) return std::unexpected(statement.error());
  if (auto ran = statement->run(); !ran) return std::unexpected(ran.error());
  if (statement->changes() == 0) return refuse(Refusal::TakeOfOtherProject);
  Change change{.event = domain_event::TakeChanged{take.shot_id}};
  if (!*previous) {
    change.inverse = command::DeleteTake{std::string(take_id)};
    return change;
  }
  if ((*previous)->shot_id != take.shot_id) {
    events.emplace_back(domain_event::TakeChanged{(*previous)->shot_id});
  }
  change.inverse = command::UpsertTake{std::string(take_id), std::move(**previous)};
  return change;
}

Result<Change> remove(sqlite::Connection& connection, std::string_view project_id,
                      std::string_view take_id) {
  auto previous = find(connection, project_id, take_id);
  if (!previous) return std::unexpected(previous.error());
  if (!*previous) return std::unexpected(Error{Error::Missing{"Take", std::string(take_id)}});
  if (auto ran = rows::execute(connection, "DELETE FROM takes WHERE id = ?1", take_id); !ran) {
    return std::unexpected(ran.error());
  }
  Change change{.event = domain_event::TakeChanged{(*previous)->shot_id}};
  change.inverse = command::UpsertTake{std::string(take_id), std::move(**previous)};
  return change;
}

Result<std::vector<Command>> remove_for_shot(sqlite::Connection& connection,
                                             std::string_view project_id, std::string_view shot_id,
                                             std::vector<DomainEvent>& events) {
  auto listed = of_shot(connection, project_id, shot_id);
  if (!listed) return std::unexpected(listed.error());
  std::vector<Command> inverses;
  if (listed->empty()) return inverses;
  if (auto ran = rows::execute(connection, "DELETE FROM takes WHERE shot_id = ?1", shot_id); !ran) {
    return std::unexpected(ran.error());
  }
  events.emplace_back(domain_event::TakeChanged{std::string(shot_id)});
  for (auto& [id, take] : *listed) {
    inverses.emplace_back(command::UpsertTake{std::move(id), std::move(take)});
  }
  return inverses;
}

}  // namespace takes

namespace av {

namespace {

constexpr std::string_view av_select =
    "SELECT av.id, av.scene_id, av.sort_key, av.video_text, av.audio_text, av.duration_seconds, "
    "av.shot_id, av.notes FROM av_rows av JOIN scenes s ON s.id = av.scene_id "
    "WHERE s.project_id = ?1";

// Inserts only under a scene of the project and replaces only a row whose
// current scene is of the project, so a row id can never cross projects.
constexpr std::string_view av_write =
    "INSERT INTO av_rows (id, scene_id, sort_key, video_text, audio_text, duration_seconds, "
    "shot_id, notes)\n"
    "SELECT ?2, s.id, ?4, ?5, ?6, ?7, ?8, ?9 FROM scenes s WHERE s.project_id = ?1 AND s.id = ?3\n"
    "ON CONFLICT(id) DO UPDATE SET scene_id = excluded.scene_id, sort_key = excluded.sort_key,\n"
    "video_text = excluded.video_text, audio_text = excluded.audio_text,\n"
    "duration_seconds = excluded.duration_seconds, shot_id = excluded.shot_id, notes = "
    "excluded.notes\n"
    "WHERE av_rows.scene_id IN (SELECT id FROM scenes WHERE project_id = ?1)";

constexpr std::string_view av_delete =
    "DELETE FROM av_rows WHERE id = ?2 AND scene_id IN (SELECT id FROM scenes WHERE project_id = "
    "?1)";

}  // namespace

Status put(sqlite::Connection& connection, std::string_view project_id, std::string_view row_id,
           const AvRow& row) {
  auto statement = rows::detail::prepared(connection, av_write, project_id, row_id, row.scene_id,
                                          row.sort_key, row.video_text, row.audio_text,
                                          row.duration_seconds, row.shot_id, row.notes);
  if (!statement) return std::unexpected(statement.error());
  if (auto ran = statement->run(); !ran) return std::unexpected(ran.error());
  if (statement->changes() == 0) return refuse(Refusal::AvRowOutsideProject);
  return {};
}

Status remove(sqlite::Connection& connection, std::string_view project_id,
              std::string_view row_id) {
  return rows::execute(connection, av_delete, project_id, row_id);
}

Result<std::pair<std::string, AvRow>> decode(const sqlite::Statement& row) {
  std::pair<std::string, AvRow> out;
  Status status;
  rows::detail::take(status, row.text(0), out.first);
  rows::detail::take(status, row.text(1), out.second.scene_id);
  rows::detail::take(status, row.unsigned32(2), out.second.sort_key);
  rows::detail::take(status, row.text(3), out.second.video_text);
  rows::detail::take(status, row.text(4), out.second.audio_text);
  rows::detail::take(status, row.unsigned32(5), out.second.duration_seconds);
  rows::detail::take(status, row.optional_text(6), out.second.shot_id);
  rows::detail::take(status, row.text(7), out.second.notes);
  if (!status) return std::unexpected(status.error());
  return out;
}

Result<std::optional<AvRow>> get(sqlite::Connection& connection, std::string_view project_id,
                                 std::string_view row_id) {
  const auto sql = fmt::format("{} AND av.id = ?2", av_select);
  auto found = rows::first(connection, sql, decode, project_id, row_id);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::optional<AvRow>{};
  return std::optional{std::move((*found)->second)};
}

Result<json::Keyed<AvRow>> list(sqlite::Connection& connection, std::string_view project_id,
                                std::optional<std::string_view> scene_id,
                                std::optional<std::string_view> shot_id) {
  const auto sql = fmt::format(
      "{} AND (?2 IS NULL OR av.scene_id = ?2) AND (?3 IS NULL OR av.shot_id = ?3) "
      "ORDER BY s.sort_key, s.id, av.sort_key, av.id",
      av_select);
  return rows::collect(connection, sql, decode, project_id, scene_id, shot_id);
}

}  // namespace av

}  // namespace kelvo::store::rows
