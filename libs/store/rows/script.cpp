#include "store/rows/script.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/json/json.hpp"
#include "store/rows/codec.hpp"

namespace kelvo::store::rows::script {

Status put_scene(sqlite::Connection& connection, std::string_view project_id,
                 std::string_view scene_id, const std::optional<Scene>& record) {
  if (record) {
    auto stored = scene_rows().get(connection, project_id, scene_id);
    if (!stored) return std::unexpected(stored.error());
    if (*stored && ((*stored)->is_cover_set != record->is_cover_set ||
                    (*stored)->episode != record->episode || (*stored)->unit != record->unit)) {
      return refuse(Refusal::SceneSchedulingFields);
    }
  }
  return scene_rows().put(connection, project_id, scene_id, record);
}

Result<json::Keyed<ScriptRevision>> revisions(sqlite::Connection& connection,
                                              std::string_view project_id) {
  auto listed = revision_rows().list(connection, project_id);
  if (!listed) return listed;
  // The stored text sorts wrongly across offsets ("10:00+02:00" is before
  // "09:00Z"); order by the instant itself.
  std::ranges::stable_sort(*listed, [](const auto& a, const auto& b) {
    if (const auto order = a.second.imported_at <=> b.second.imported_at; order != 0)
      return order < 0;
    return a.first < b.first;
  });
  return listed;
}

Result<std::optional<Tag>> tag(sqlite::Connection& connection, std::string_view scene_id,
                               std::string_view element_id) {
  return rows::read<Tag>(
      connection,
      "SELECT json_object('span', json(script_span_json), 'quantity', qty, "
      "'notes', notes) FROM scene_elements WHERE scene_id = ?1 AND element_id = ?2",
      scene_id, element_id);
}

Result<std::vector<SceneTag>> tags(sqlite::Connection& connection, std::string_view project_id) {
  auto statement = connection.prepare(
      "SELECT scene_id, element_id, qty, notes, script_span_json FROM scene_elements "
      "WHERE scene_id IN (SELECT id FROM scenes WHERE project_id = ?1) "
      "ORDER BY scene_id, element_id");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_all(project_id); !bound) return std::unexpected(bound.error());
  std::vector<SceneTag> out;
  while (true) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return out;
    auto scene_id = statement->text(0);
    if (!scene_id) return std::unexpected(scene_id.error());
    auto element_id = statement->text(1);
    if (!element_id) return std::unexpected(element_id.error());
    auto quantity = statement->unsigned32(2);
    if (!quantity) return std::unexpected(quantity.error());
    auto notes = statement->text(3);
    if (!notes) return std::unexpected(notes.error());
    auto span_text = statement->text(4);
    if (!span_text) return std::unexpected(span_text.error());
    auto span = json::from_text<std::optional<ScriptSpan>>(*span_text);
    if (!span) return std::unexpected(span.error());
    out.push_back(SceneTag{
        .scene_id = std::move(*scene_id),
        .element_id = std::move(*element_id),
        .tag = Tag{.span = *span, .quantity = *quantity, .notes = std::move(*notes)},
    });
  }
}

Status set_tag(sqlite::Connection& connection, std::string_view scene_id,
               std::string_view element_id, const std::optional<Tag>& tag) {
  if (!tag) {
    return rows::execute(connection,
                         "DELETE FROM scene_elements WHERE scene_id = ?1 AND element_id = ?2",
                         scene_id, element_id);
  }
  const std::string span = json::to_text(tag->span);
  return rows::execute(
      connection,
      "INSERT INTO scene_elements (scene_id, element_id, script_span_json, qty, notes) "
      "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(scene_id, element_id) DO UPDATE SET "
      "script_span_json = excluded.script_span_json, qty = excluded.qty, notes = excluded.notes",
      scene_id, element_id, span, tag->quantity, tag->notes);
}

Status set_scene_scheduling(sqlite::Connection& connection, std::string_view project_id,
                            std::string_view scene_id, bool is_cover_set,
                            const std::optional<std::string>& episode, std::string_view unit) {
  return rows::execute(connection,
                       "UPDATE scenes SET is_cover_set = ?3, episode = ?4, unit = ?5 "
                       "WHERE project_id = ?1 AND id = ?2",
                       project_id, scene_id, is_cover_set ? 1 : 0, episode, unit);
}

}  // namespace kelvo::store::rows::script
