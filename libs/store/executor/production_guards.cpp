#include <fmt/format.h>
#include <sqlite3.h>

#include "core/field_capture/scout_photos.hpp"
#include "store/assets/rows.hpp"
#include "store/executor/production.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/production.hpp"

namespace kelvo::store::executor {

namespace {

// Alternate boards keep strips as [strip id, placement] pairs.
Status ensure_unlinked_from_alternates(sqlite::Connection& connection, std::string_view project_id,
                                       std::string_view id, std::string_view path,
                                       std::string_view sentence) {
  return rows::refuse_if_exists(connection, sentence,
                                "SELECT EXISTS(SELECT 1 FROM alternate_stripboards b, "
                                "json_each(b.board_json, '$.strips') AS strip "
                                "WHERE b.project_id = ?1 AND strip.value ->> ?3 = ?2)",
                                project_id, id, path);
}

}  // namespace

Result<std::optional<std::string>> active_revision(sqlite::Connection& connection,
                                                   std::string_view project_id) {
  auto statement = connection.prepare("SELECT active_rev_id FROM projects WHERE id = ?1");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_all(project_id); !bound) return std::unexpected(bound.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  if (!*row) return std::unexpected(sqlite::Error{SQLITE_DONE, "Query returned no rows"});
  auto revision = statement->optional_text(0);
  if (!revision) return std::unexpected(revision.error());
  return std::move(*revision);
}

namespace production {

Status check_reference(sqlite::Connection& connection, std::string_view project_id,
                       std::string_view table, std::string_view id) {
  const auto sql =
      fmt::format("SELECT EXISTS(SELECT 1 FROM {} WHERE project_id = ?1 AND id = ?2)", table);
  auto found = rows::exists(connection, sql, project_id, id);
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(Error{Error::Missing{table, std::string(id)}});
  return {};
}

Status ensure_unlinked(sqlite::Connection& connection, std::string_view project_id,
                       std::string_view id, std::string_view column) {
  const auto sql = fmt::format(
      "SELECT EXISTS(SELECT 1 FROM call_sheets sheet\n"
      "JOIN shoot_days d ON d.id = sheet.shoot_day_id\n"
      "JOIN json_each(sheet.{}) c ON c.key = ?2 WHERE d.project_id = ?1)",
      column);
  auto found = rows::exists(connection, sql, project_id, id);
  if (!found) return std::unexpected(found.error());
  if (*found) return std::unexpected(Error{Error::LinkedCallSheetId{std::string(id)}});
  return {};
}

Status check_image_asset(sqlite::Connection& connection, std::string_view project_id,
                         std::string_view asset_id, std::string_view record,
                         std::string_view sentence) {
  auto asset = assets::get(connection, project_id, asset_id);
  if (!asset) return std::unexpected(asset.error());
  if (!*asset) return std::unexpected(Error{Error::Missing{record, std::string(asset_id)}});
  const ProjectAsset& found = **asset;
  if (!is_imported_image(found)) return refuse(sentence);
  return {};
}

Status ensure_element_unlinked_from_people(sqlite::Connection& connection,
                                           std::string_view project_id,
                                           std::string_view element_id) {
  return rows::refuse_if_exists(
      connection, "Unlink this cast element from people in the directory before deleting it.",
      "SELECT EXISTS(SELECT 1 FROM people WHERE project_id = ?1 AND cast_element_id = ?2)",
      project_id, element_id);
}

Status ensure_scene_unlinked_from_alternates(sqlite::Connection& connection,
                                             std::string_view project_id,
                                             std::string_view scene_id) {
  return ensure_unlinked_from_alternates(
      connection, project_id, scene_id, "$[1].kind.Scene.scene_id",
      "Remove this scene from alternate stripboards before deleting it.");
}

Status ensure_day_unlinked_from_alternates(sqlite::Connection& connection,
                                           std::string_view project_id,
                                           std::string_view shoot_day_id) {
  return ensure_unlinked_from_alternates(
      connection, project_id, shoot_day_id, "$[1].day_id",
      "Remove this shoot day from alternate stripboards before deleting it.");
}

Status ensure_asset_unlinked_from_scout_photos(sqlite::Connection& connection,
                                               std::string_view project_id,
                                               std::string_view asset_id) {
  constexpr std::string_view sentence =
      "Remove this scout photo from its location before deleting it.";
  if (auto listed = rows::refuse_if_exists(connection, sentence,
                                           "SELECT EXISTS(SELECT 1 FROM locations l, "
                                           "json_each(l.scout_asset_ids_json) a "
                                           "WHERE l.project_id = ?1 AND a.value = ?2)",
                                           project_id, asset_id);
      !listed) {
    return listed;
  }
  auto project = rows::production::project(connection, project_id);
  if (!project) return std::unexpected(project.error());
  if (!*project) return {};
  const json::Value* photos = (*project)->settings.find(scout_photos_key);
  if (photos == nullptr || !photos->is_object()) return {};
  for (const auto& [location, entries] : photos->as_object()) {
    if (entries.is_object() && entries.find(asset_id) != nullptr) return refuse(sentence);
  }
  return {};
}

Error missing(std::string_view shoot_day_id) {
  return Error{Error::Missing{"Shoot day", std::string(shoot_day_id)}};
}

}  // namespace production
}  // namespace kelvo::store::executor
