// Scenes, elements, tags and script revisions in their rows. A scene's
// `omitted` flag is not stored: it is recomputed from its status on every
// read. `is_cover_set`, `episode` and `unit` are taken from the record only
// when a scene row is first inserted; afterwards only set_scene_scheduling
// changes them. Each call runs one statement on the caller's connection.
// One thread at a time, like the connection.
#pragma once

#include "core/json/codec.hpp"
#include "core/model/element.hpp"
#include "core/model/scene.hpp"
#include "core/model/script_revision.hpp"
#include "core/production/scene_tag.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace kelvo::store::rows::script {

inline constexpr std::string_view scene_object =
    "json_object('script', json_object('number', scene_num, 'heading', heading, "
    "'int_ext', int_ext, 'location', location_text, 'time_of_day', day_night, "
    "'length', json_object('eighths', page_eighths, "
    "'manual', json(iif(page_eighths_manual, 'true', 'false'))), "
    "'omitted', json(iif(status = 'Omitted', 'true', 'false')), 'revision_color', rev_color, "
    "'blocks', json(blocks_json)), "
    "'sort_key', sort_key, 'synopsis', synopsis, 'script_day', script_day, "
    "'location_id', location_id, 'status', status, "
    "'is_cover_set', json(iif(is_cover_set, 'true', 'false')), 'episode', episode, 'unit', unit)";
inline constexpr std::string_view element_object =
    "json_object('category', category, 'name', name, 'cast_num', cast_num, 'notes', notes, "
    "'metadata', json(metadata_json))";
inline constexpr std::string_view revision_object =
    "json_object('label', label, 'color', color, 'source_format', source_format, "
    "'imported_at', imported_at)";

// Upserts for rows::replace (tables "scenes", "elements", "script_revisions").
inline constexpr std::string_view scene_upsert =
    "INSERT INTO scenes (project_id, id, scene_num, sort_key, heading, int_ext, location_text, "
    "day_night, synopsis, page_eighths, page_eighths_manual, script_day, location_id, status, "
    "rev_color, blocks_json, is_cover_set, episode, unit) VALUES (?1, ?2, "
    "?3 ->> '$.script.number', ?3 ->> '$.sort_key', ?3 ->> '$.script.heading', "
    "?3 ->> '$.script.int_ext', ?3 ->> '$.script.location', ?3 ->> '$.script.time_of_day', "
    "?3 ->> '$.synopsis', ?3 ->> '$.script.length.eighths', ?3 ->> '$.script.length.manual', "
    "?3 ->> '$.script_day', ?3 ->> '$.location_id', ?3 ->> '$.status', "
    "?3 ->> '$.script.revision_color', ?3 -> '$.script.blocks', "
    "coalesce(?3 ->> '$.is_cover_set', 0), ?3 ->> '$.episode', coalesce(?3 ->> '$.unit', 'Main')) "
    "ON CONFLICT(id) DO UPDATE SET scene_num = excluded.scene_num, sort_key = excluded.sort_key, "
    "heading = excluded.heading, int_ext = excluded.int_ext, "
    "location_text = excluded.location_text, day_night = excluded.day_night, "
    "synopsis = excluded.synopsis, page_eighths = excluded.page_eighths, "
    "page_eighths_manual = excluded.page_eighths_manual, script_day = excluded.script_day, "
    "location_id = excluded.location_id, status = excluded.status, "
    "rev_color = excluded.rev_color, blocks_json = excluded.blocks_json";
inline constexpr std::string_view element_upsert =
    "INSERT INTO elements (project_id, id, category, name, cast_num, notes, metadata_json) "
    "VALUES (?1, ?2, ?3 ->> '$.category', ?3 ->> '$.name', ?3 ->> '$.cast_num', "
    "?3 ->> '$.notes', ?3 -> '$.metadata') "
    "ON CONFLICT(id) DO UPDATE SET category = excluded.category, name = excluded.name, "
    "cast_num = excluded.cast_num, notes = excluded.notes, metadata_json = excluded.metadata_json";
inline constexpr std::string_view revision_upsert =
    "INSERT INTO script_revisions (project_id, id, label, color, source_format, imported_at) "
    "VALUES (?1, ?2, ?3 ->> '$.label', ?3 ->> '$.color', ?3 ->> '$.source_format', "
    "?3 ->> '$.imported_at') "
    "ON CONFLICT(id) DO UPDATE SET label = excluded.label, color = excluded.color, "
    "source_format = excluded.source_format, imported_at = excluded.imported_at";

// Writes a whole scene through scene_upsert, or deletes it with none. The upsert keeps a stored
// scene's cover-set flag, episode and unit, so a record that would change any of them is refused
// (Refusal::SceneSchedulingFields) rather than reported as written.
[[nodiscard]] Status put_scene(sqlite::Connection& connection, std::string_view project_id,
                               std::string_view scene_id, const std::optional<Scene>& scene);

[[nodiscard]] Result<std::optional<Scene>> scene(sqlite::Connection& connection,
                                                 std::string_view project_id,
                                                 std::string_view scene_id);
// By sort key, then id.
[[nodiscard]] Result<json::Keyed<Scene>> scenes(sqlite::Connection& connection,
                                                std::string_view project_id);
[[nodiscard]] Result<std::optional<Element>> element(sqlite::Connection& connection,
                                                     std::string_view project_id,
                                                     std::string_view element_id);
[[nodiscard]] Result<json::Keyed<Element>> elements(sqlite::Connection& connection,
                                                    std::string_view project_id);
[[nodiscard]] Result<std::optional<ScriptRevision>> revision(sqlite::Connection& connection,
                                                             std::string_view project_id,
                                                             std::string_view revision_id);
// By the instant of `imported_at` (the same moment written with different
// offsets counts as equal), then id.
[[nodiscard]] Result<json::Keyed<ScriptRevision>> revisions(sqlite::Connection& connection,
                                                            std::string_view project_id);
// Found by its two ids alone.
[[nodiscard]] Result<std::optional<Tag>> tag(sqlite::Connection& connection,
                                             std::string_view scene_id,
                                             std::string_view element_id);
// Every tag whose scene is in the project, by scene id, then element id.
[[nodiscard]] Result<std::vector<SceneTag>> tags(sqlite::Connection& connection,
                                                 std::string_view project_id);
// Writes the tag, or deletes it with none (no row is no error).
[[nodiscard]] Status set_tag(sqlite::Connection& connection, std::string_view scene_id,
                             std::string_view element_id, const std::optional<Tag>& tag);
// An id with no row changes nothing and succeeds.
[[nodiscard]] Status set_scene_scheduling(sqlite::Connection& connection,
                                          std::string_view project_id, std::string_view scene_id,
                                          bool is_cover_set,
                                          const std::optional<std::string>& episode,
                                          std::string_view unit);

}  // namespace kelvo::store::rows::script
