/*
 * Reads and writes scenes, elements, tags and script revisions through the shared row objects, and
 * adds the orderings and look-ups a plain row listing does not give. Match keys start as null in
 * element_keys. They are filled either in two steps, pending_keys then store_keys with the caller
 * computing between them, or at once inside elements_by_key. Tags meet their project through their
 * scene, and spans are rewritten by the rowid that spanned_tags returned. No function here opens a
 * transaction: the first error goes back to the caller, with earlier writes of the same call left
 * to the caller's transaction.
 */
#include "store/rows/script.hpp"

#include "core/json/json.hpp"
#include "core/json/keyed_positions.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/listing_order.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::rows::script {

Status put_scene(sqlite::Connection& connection, std::string_view project_id,
                 std::string_view scene_id, const std::optional<Scene>& stored,
                 const std::optional<Scene>& record) {
  // The three fields are insert_only, so an update leaves their columns out of its SET list and
  // would succeed with the old values kept. With "Main" stored, a record saying "Second" is
  // refused. An insert (nothing stored) and a delete (no record) have nothing to compare and pass.
  if (stored && record &&
      (stored->is_cover_set != record->is_cover_set || stored->episode != record->episode ||
       stored->unit != record->unit)) {
    return refuse(Refusal::SceneSchedulingFields);
  }
  return scene_rows().put(connection, project_id, scene_id, stored, record);
}

Result<json::Keyed<ScriptRevision>> revisions(sqlite::Connection& connection,
                                              std::string_view project_id) {
  auto listed = revision_rows().list(connection, project_id);
  if (!listed) return listed;
  // The stored text sorts wrongly across offsets ("10:00+02:00" is before
  // "09:00Z"); order by the instant itself.
  std::ranges::stable_sort(*listed, [](const auto& a, const auto& b) {
    // "10:00+02:00" is 08:00Z, so it sorts before "09:00Z" although its text is greater.
    if (const auto order = a.second.imported_at <=> b.second.imported_at; order != 0)
      return order < 0;
    // Equal instants fall back to the id, so the order never depends on how the offset was
    // written.
    return a.first < b.first;
  });
  return listed;
}

Result<std::optional<Tag>> tag(sqlite::Connection& connection, std::string_view project_id,
                               std::string_view scene_id, std::string_view element_id) {
  return tag_rows().get(connection, project_id, scene_id, element_id);
}

namespace {

// The keys of every element added or renamed since the last look-up; the
// row of an element that is gone without its trigger (none should be) goes.
Status compute_pending_keys(sqlite::Connection& connection) {
  // The key is computed while reading and written in a second pass.
  struct Pending {
    std::string id;
    std::optional<ElementKey> key = {};  // none: the element is gone
  };
  // Filled completely before the first write: the updates set name_key, the very column the select
  // filters on, and SQLite does not define whether a running scan sees rows changed under it.
  std::vector<Pending> pending;
  // No project filter: pending keys of the whole database are computed. The LEFT JOIN keeps a key
  // row whose element is gone, with null category and name.
  auto statement = connection.prepare(
      "SELECT k.element_id, e.category, e.name FROM element_keys AS k "
      "LEFT JOIN elements AS e ON e.id = k.element_id WHERE k.name_key IS NULL");
  if (!statement) return std::unexpected(statement.error());
  for (;;) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    auto id = statement->text(0);
    if (!id) return std::unexpected(id.error());
    Pending next{.id = std::move(*id)};
    // A null in either column leaves the key empty, which makes the second pass delete the row.
    if (!statement->is_null(1) && !statement->is_null(2)) {
      auto category = statement->text_view(1);
      auto name = statement->text_view(2);
      if (!category || !name) return std::unexpected(!category ? category.error() : name.error());
      next.key = element_key(*category, *name);
    }
    pending.push_back(std::move(next));
  }
  for (const Pending& element : pending) {
    const auto done =
        element.key
            ? execute(connection,
                      "UPDATE element_keys SET category_key = ?2, name_key = ?3 "
                      "WHERE element_id = ?1",
                      element.id, element.key->category, element.key->name)
            : execute(connection, "DELETE FROM element_keys WHERE element_id = ?1", element.id);
    if (!done) return done;
  }
  return {};
}

}  // namespace

Result<std::vector<PendingKey>> pending_keys(sqlite::Connection& connection, std::int64_t at_most) {
  // The inner join skips key rows without an element; those wait for compute_pending_keys to
  // delete them. With no ORDER BY, which elements fill a limited batch is unspecified.
  auto statement = connection.prepare(
      "SELECT k.element_id, e.category, e.name FROM element_keys AS k "
      "JOIN elements AS e ON e.id = k.element_id WHERE k.name_key IS NULL LIMIT ?1");
  if (!statement) return std::unexpected(statement.error());
  // SQLite reads a negative LIMIT as no limit, and 0 gives an empty list.
  if (auto bound = statement->bind(1, at_most); !bound) return std::unexpected(bound.error());
  std::vector<PendingKey> pending;
  for (;;) {
    auto row = statement->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) break;
    auto id = statement->text(0);
    auto category = statement->text(1);
    auto name = statement->text(2);
    if (!id || !category || !name) {
      return std::unexpected(!id ? id.error() : !category ? category.error() : name.error());
    }
    pending.push_back(
        {.element_id = std::move(*id), .category = std::move(*category), .name = std::move(*name)});
  }
  return pending;
}

Result<std::size_t> store_keys(sqlite::Connection& connection,
                               std::span<const PendingKey> computed) {
  std::size_t stored = 0;
  for (const PendingKey& element : computed) {
    // The category and name the key was computed from must still be the stored ones. If "Knife"
    // was read and the element is now "Sword", no row matches and the key stays pending for a
    // later read.
    auto statement = connection.prepare(
        "UPDATE element_keys SET category_key = ?2, name_key = ?3 "
        "WHERE element_id = ?1 AND name_key IS NULL AND EXISTS "
        "(SELECT 1 FROM elements WHERE id = ?1 AND category = ?4 AND name = ?5)");
    if (!statement) return std::unexpected(statement.error());
    Status ran = statement->bind_all(element.element_id, element.key.category, element.key.name,
                                     element.category, element.name);
    if (ran) ran = statement->run();
    if (!ran) return std::unexpected(ran.error());
    // Adds 0 when the conditions matched no row, so the total can be less than the number of keys
    // passed in.
    stored += static_cast<std::size_t>(statement->changes());
  }
  return stored;
}

Result<bool> holds_element_keys(sqlite::Connection& connection) {
  const auto tables = connection.query_integer(
      "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'element_keys'");
  if (!tables) return std::unexpected(tables.error());
  return *tables != 0;
}

Result<json::Keyed<Element>> elements_by_key(sqlite::Connection& connection,
                                             std::string_view project_id,
                                             std::span<const ElementKey> keys) {
  const auto kept = holds_element_keys(connection);
  if (!kept) return std::unexpected(kept.error());
  // This is a superset of the keyed look-up, so callers must still match the keys themselves.
  if (!*kept) return elements(connection, project_id);
  // Must come before the look-ups: a null name_key equals nothing, so an element with a pending
  // key would be missed.
  if (auto computed = compute_pending_keys(connection); !computed)
    return std::unexpected(computed.error());
  static const std::string by_key = fmt::format(
      // CROSS JOIN keeps the keys' index first, whatever the planner guesses.
      "SELECT id, {} FROM element_keys CROSS JOIN elements ON id = element_id "
      "WHERE name_key = ?2 AND category_key = ?3 AND project_id = ?1",
      element_rows().columns());
  // With cast numbers 3, 7 and null this picks 7; with no numbered element it finds none.
  static const std::string highest_cast = fmt::format(
      "SELECT id, {} FROM elements WHERE project_id = ?1 AND cast_num IS NOT NULL "
      "ORDER BY cast_num DESC LIMIT 1",
      element_rows().columns());
  auto found = element_rows().select(connection, highest_cast, project_id);
  if (!found) return found;
  for (const ElementKey& key : keys) {
    // Name comes before category, matching ?2 and ?3 in the statement. Swapped, the look-up would
    // still run but compare each with the wrong column.
    auto named = element_rows().select(connection, by_key, project_id, key.name, key.category);
    if (!named) return named;
    std::ranges::move(*named, std::back_inserter(*found));
  }
  sort_by_key(*found, [](const auto& element) { return BinaryText(element.first); });
  // An element can be found twice, as the highest cast number and under a key, or under a repeated
  // key. unique drops only neighbours, hence the sort first: C, A, C becomes A, C, C and then A,
  // C.
  const auto [first, last] =
      std::ranges::unique(*found, [](const auto& a, const auto& b) { return a.first == b.first; });
  found->erase(first, last);
  return found;
}

Result<json::Keyed<Element>> elements(sqlite::Connection& connection, std::string_view project_id) {
  // list_stored reads in storage order, so the id order is made here.
  auto listed = element_rows().list_stored(connection, project_id);
  if (listed) sort_by_key(*listed, [](const auto& element) { return BinaryText(element.first); });
  return listed;
}

Result<std::vector<SceneTag>> tags(sqlite::Connection& connection,
                                   const json::Keyed<Scene>& scenes) {
  // Reads the tags of every project in the database; the scene look-up below does the filtering.
  auto listed = tag_rows().list_grouped_every_row(connection);
  if (!listed) return std::unexpected(listed.error());
  const json::KeyedPositions scene_places(scenes);
  // Scenes are listed in script order; a scene's rank stands for its id.
  const auto scene_ranks = ranks_by_key(
      scenes, [](const std::pair<std::string, Scene>& scene) { return BinaryText(scene.first); });
  // A tag of a scene outside the project is not listed.
  const auto places = places_in_owner_order(
      *listed, scenes.size(),
      [&](const Grouped<Tag>& tag) {
        // For scenes s9, s2, s5 in script order the ranks are 2, 0, 1, so tags of s2 come first.
        const auto place = scene_places.of(tag.group);
        return place ? std::optional(scene_ranks[*place]) : std::nullopt;
      },
      [](const Grouped<Tag>& tag) { return BinaryText(tag.id); });
  std::vector<SceneTag> out;
  out.reserve(places.size());
  for (const std::size_t place : places) {
    // Moves the strings out of the listed row, so listed must not be read afterwards.
    auto& [scene_id, element_id, tag] = (*listed)[place];
    out.push_back(SceneTag{.scene_id = std::move(scene_id),
                           .element_id = std::move(element_id),
                           .tag = std::move(tag)});
  }
  return out;
}

Status set_tag(sqlite::Connection& connection, std::string_view project_id,
               std::string_view scene_id, std::string_view element_id,
               const std::optional<Tag>& stored, const std::optional<Tag>& tag) {
  return tag_rows().put(connection, project_id, scene_id, element_id, stored, tag);
}

// A tag without a span holds the JSON text null, which the condition drops; an SQL NULL fails the
// same comparison.
Result<std::vector<Located<Tag>>> spanned_tags(sqlite::Connection& connection,
                                               std::string_view scene_id) {
  // Each row's scope would look the one scene up again, once per tag.
  static const std::string sql = fmt::format(
      "SELECT rowid, element_id, {} FROM scene_elements\n"
      "WHERE scene_id = ?1 AND script_span_json <> 'null' ORDER BY element_id",
      tag_rows().columns());
  return tag_rows().select_located(connection, sql, scene_id);
}

// Quantity and notes stay untouched. The rowid alone picks the row, with no check of scene or
// project.
Status set_tag_span(sqlite::Connection& connection, const Located<Tag>& tag,
                    const std::optional<ScriptSpan>& span) {
  return rows::execute(connection,
                       "UPDATE scene_elements SET script_span_json = ?2 WHERE rowid = ?1", tag.row,
                       json::to_text(span));
}

// All three columns are written each time, so pass the current value of any that should stay.
// Unlike an insert, the unit has no 'Main' fallback here.
Status set_scene_scheduling(sqlite::Connection& connection, std::string_view project_id,
                            std::string_view scene_id, bool is_cover_set,
                            const std::optional<std::string>& episode, std::string_view unit) {
  return rows::execute(connection,
                       "UPDATE scenes SET is_cover_set = ?3, episode = ?4, unit = ?5 "
                       "WHERE project_id = ?1 AND id = ?2",
                       project_id, scene_id, is_cover_set ? 1 : 0, episode, unit);
}

}  // namespace kelvo::store::rows::script
