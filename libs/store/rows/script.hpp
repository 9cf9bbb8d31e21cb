// Scenes, elements, tags and script revisions in their rows. A scene's
// `omitted` flag is not stored: it is recomputed from its status on every
// read. `is_cover_set`, `episode` and `unit` are taken from the record only
// when a scene row is first inserted; afterwards only set_scene_scheduling
// changes them. Each call runs one statement on the caller's connection.
// One thread at a time, like the connection.
#pragma once

#include "core/json/codec.hpp"
#include "core/model/element.hpp"
#include "core/model/element_key.hpp"
#include "core/model/scene.hpp"
#include "core/model/script_revision.hpp"
#include "core/production/scene_tag.hpp"
#include "store/error.hpp"
#include "store/rows/table.hpp"
#include "store/sqlite/connection.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::rows::script {

inline constexpr Column scene_columns[] = {
    {.field = "script.number", .column = "scene_num"},
    {.field = "script.heading", .column = "heading"},
    {.field = "script.int_ext", .column = "int_ext"},
    {.field = "script.location", .column = "location_text"},
    {.field = "script.time_of_day", .column = "day_night"},
    {.field = "script.length.eighths", .column = "page_eighths"},
    {.field = "script.length.manual",
     .column = "page_eighths_manual",
     .conversion = Conversion::Flag},
    {.field = "script.omitted",
     .conversion = Conversion::Flag,
     .use = Use::Read,
     .read = "status = 'Omitted'"},
    {.field = "script.revision_color", .column = "rev_color"},
    {.field = "script.blocks", .column = "blocks_json", .conversion = Conversion::Json},
    {.field = "sort_key", .column = "sort_key"},
    {.field = "synopsis", .column = "synopsis"},
    {.field = "script_day", .column = "script_day"},
    {.field = "location_id", .column = "location_id"},
    {.field = "status", .column = "status"},
    {.field = "is_cover_set",
     .column = "is_cover_set",
     .conversion = Conversion::Flag,
     .fallback = "0",
     .insert_only = true},
    {.field = "episode", .column = "episode", .insert_only = true},
    {.field = "unit", .column = "unit", .fallback = "'Main'", .insert_only = true},
};
inline constexpr Table scene_table{
    .name = "scenes", .order = "sort_key, id", .columns = scene_columns};

inline constexpr Column element_columns[] = {
    {.field = "category", .column = "category"},
    {.field = "name", .column = "name"},
    {.field = "cast_num", .column = "cast_num"},
    {.field = "notes", .column = "notes"},
    {.field = "metadata", .column = "metadata_json", .conversion = Conversion::Json},
};
inline constexpr Table element_table{.name = "elements", .order = "id", .columns = element_columns};

inline constexpr Column revision_columns[] = {
    {.field = "label", .column = "label"},
    {.field = "color", .column = "color"},
    {.field = "source_format", .column = "source_format"},
    {.field = "imported_at", .column = "imported_at"},
};
inline constexpr Table revision_table{
    .name = "script_revisions", .order = "imported_at, id", .columns = revision_columns};

// A tag is keyed by its scene and element and belongs to the project through
// its scene: a tag of a scene outside the project is refused with
// Refusal::SceneNotInProduction.
inline constexpr Column tag_columns[] = {
    {.field = "span", .column = "script_span_json", .conversion = Conversion::Json},
    {.field = "quantity", .column = "qty"},
    {.field = "notes", .column = "notes"},
};
inline constexpr Table tag_table{
    .name = "scene_elements",
    .id = "element_id",
    .order = "scene_id, element_id",
    .columns = tag_columns,
    .through = {.table = "scenes", .column = "scene_id", .outside = Refusal::SceneNotInProduction},
    .group = "scene_id"};

// Built on first use, never at start-up: each builds its statements' text.
inline const Rows<Scene>& scene_rows() {
  static const Rows<Scene> rows{scene_table};
  return rows;
}
inline const Rows<Element>& element_rows() {
  static const Rows<Element> rows{element_table};
  return rows;
}
// Read one by one; revisions() gives the list in its true order.
// Built on first use, never at start-up.
inline const Rows<ScriptRevision>& revision_rows() {
  static const Rows<ScriptRevision> rows{revision_table};
  return rows;
}
// Keyed by scene id, then element id.
inline const Rows<Tag>& tag_rows() {
  static const Rows<Tag> rows{tag_table};
  return rows;
}

// Writes a scene over `stored`, what scene_rows().get read for it in this transaction, or deletes
// it with none. A write keeps a stored scene's cover-set flag, episode and unit, so a record that
// would change any of them is refused (Refusal::SceneSchedulingFields) rather than reported as
// written.
[[nodiscard]] Status put_scene(sqlite::Connection& connection, std::string_view project_id,
                               std::string_view scene_id, const std::optional<Scene>& stored,
                               const std::optional<Scene>& scene);

// By the instant of `imported_at` (the same moment written with different
// offsets counts as equal), then id.
[[nodiscard]] Result<json::Keyed<ScriptRevision>> revisions(sqlite::Connection& connection,
                                                            std::string_view project_id);
// None when the scene is outside the project or has no such tag.
[[nodiscard]] Result<std::optional<Tag>> tag(sqlite::Connection& connection,
                                             std::string_view project_id, std::string_view scene_id,
                                             std::string_view element_id);
// Every element of the project, by id.
[[nodiscard]] Result<json::Keyed<Element>> elements(sqlite::Connection& connection,
                                                    std::string_view project_id);
// Whether the database holds the table of match keys
// (bundle::add_element_keys).
[[nodiscard]] Result<bool> holds_element_keys(sqlite::Connection& connection);
// An element whose match key is pending, with the stored category and name
// the key is computed from (element_key) by the caller.
struct PendingKey {
  std::string element_id = {};
  std::string category = {};
  std::string name = {};
  ElementKey key = {};
};
// Up to `at_most` elements whose match keys are pending, `key` left empty.
[[nodiscard]] Result<std::vector<PendingKey>> pending_keys(sqlite::Connection& connection,
                                                           std::int64_t at_most);
// Stores the keys computed from a pending_keys read, in the caller's write
// transaction, but for an element renamed, removed or keyed since that
// read: its key stays as it is now, so an old read never stores a stale key.
// How many keys it stored.
[[nodiscard]] Result<std::size_t> store_keys(sqlite::Connection& connection,
                                             std::span<const PendingKey> computed);
// The elements of the project under any of `keys` (element_key) and the one
// with the highest cast number, by id: what finding those keys among all
// elements and numbering a new cast member needs. Looked up through the
// table of match keys (bundle::add_element_keys), whose pending keys it
// computes first, so it writes: run it inside a write transaction. Without
// that table, every element.
[[nodiscard]] Result<json::Keyed<Element>> elements_by_key(sqlite::Connection& connection,
                                                           std::string_view project_id,
                                                           std::span<const ElementKey> keys);
// Every tag of `scenes`, the project's scenes read in this transaction, by
// scene id, then element id.
[[nodiscard]] Result<std::vector<SceneTag>> tags(sqlite::Connection& connection,
                                                 const json::Keyed<Scene>& scenes);
// Writes the tag over `stored`, what tag() read for it in this transaction, or deletes it with
// none (no row is no error). Refusal::SceneNotInProduction for a scene outside the project.
[[nodiscard]] Status set_tag(sqlite::Connection& connection, std::string_view project_id,
                             std::string_view scene_id, std::string_view element_id,
                             const std::optional<Tag>& stored, const std::optional<Tag>& tag);
// The tags of the scene that have a span, by element id, each with its row.
// The scene is not checked against a project: for a scene the caller read in
// its project in this transaction.
[[nodiscard]] Result<std::vector<Located<Tag>>> spanned_tags(sqlite::Connection& connection,
                                                             std::string_view scene_id);
// Writes only the span of a tag spanned_tags read in this transaction; none
// stores no span.
[[nodiscard]] Status set_tag_span(sqlite::Connection& connection, const Located<Tag>& tag,
                                  const std::optional<ScriptSpan>& span);
// An id with no row changes nothing and succeeds.
[[nodiscard]] Status set_scene_scheduling(sqlite::Connection& connection,
                                          std::string_view project_id, std::string_view scene_id,
                                          bool is_cover_set,
                                          const std::optional<std::string>& episode,
                                          std::string_view unit);

}  // namespace kelvo::store::rows::script
