/*
 * Reads and orders the strips of a project's shoot days, writes shoot day rows and strip
 * positions, and tests that a strip's scene and day share a unit. Reordering is a two-step path:
 * strips() returns each strip with its rowid, and set_strip_position() takes such a rowid. The
 * unit tests look at the same rule from the scene, from the day and from a single scene and day
 * pair. Nothing here opens a transaction.
 */
#include "store/rows/schedule.hpp"

#include "core/json/keyed_positions.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/listing_order.hpp"

#include <fmt/format.h>

#include <string>
#include <utility>

namespace kelvo::store::rows::schedule {

Status put_shoot_day(sqlite::Connection& connection, std::string_view project_id,
                     std::string_view shoot_day_id, const std::optional<ShootDay>& stored,
                     const std::optional<ShootDay>& day) {
  // The unit is fixed once a day is stored. The test needs both values, so a put with either one
  // absent goes straight to the row write.
  if (stored && day && stored->unit != day->unit) return refuse(Refusal::ShootDayUnitField);
  return shoot_day_rows().put(connection, project_id, shoot_day_id, stored, day);
}

// IS matches NULL to NULL, so a NULL day selects the strips on no day, where = would select none.
// Equal positions fall back to id, which keeps the order repeatable.
Result<StoredStrips> strips(sqlite::Connection& connection, std::string_view project_id,
                            std::optional<std::string_view> shoot_day_id) {
  // Read twice by every strip move.
  static const std::string sql = fmt::format(
      "SELECT rowid, id, {} FROM strip_items WHERE project_id = ?1 AND shoot_day_id IS ?2 "
      "ORDER BY position, id",
      strip_rows().columns());
  auto read = strip_rows().select_located(connection, sql, project_id, shoot_day_id);
  if (!read) return std::unexpected(read.error());
  StoredStrips out;
  out.strips.reserve(read->size());
  out.rows.reserve(read->size());
  for (Located<StripItem>& strip : *read) {
    // Both vectors grow together: rows[i] is the rowid of strips[i].
    out.rows.push_back(strip.row);
    out.strips.emplace_back(std::move(strip.id), std::move(strip.record));
  }
  return out;
}

// Changes this one row and shifts no neighbours, so closing gaps or making room is up to the
// caller.
Status set_strip_position(sqlite::Connection& connection, std::int64_t row,
                          std::uint32_t position) {
  return rows::execute(connection, "UPDATE strip_items SET position = ?2 WHERE rowid = ?1", row,
                       position);
}

Result<json::Keyed<StripItem>> all_strips(sqlite::Connection& connection,
                                          std::string_view project_id,
                                          const json::Keyed<ShootDay>& days) {
  auto listed = strip_rows().list_stored(connection, project_id);
  if (!listed) return listed;
  // Days are listed by their number, unique in the project, so a day's
  // place stands for its number; a day not listed is a NULL number.
  const json::KeyedPositions day_places(days);
  // False sorts before true, so strips without a day come last. An empty optional sorts below any
  // place: (false, none) for an unlisted day precedes (false, 0), and (true, none) ends the list.
  sort_by_key(*listed, [&day_places](const std::pair<std::string, StripItem>& strip) {
    const auto& day_id = strip.second.day_id;
    return std::tuple(!day_id.has_value(), day_id ? day_places.of(*day_id) : std::nullopt,
                      strip.second.position, BinaryText(strip.first));
  });
  return listed;
}

// The inner join drops strips on no day, so they never block a scene's unit.
Status check_scene_unit(sqlite::Connection& connection, std::string_view project_id,
                        std::string_view scene_id, std::string_view unit) {
  return rows::refuse_if_exists(
      connection, Refusal::SceneStripsOffUnit,
      "SELECT EXISTS (SELECT 1 FROM strip_items i JOIN shoot_days d ON d.id = "
      "i.shoot_day_id AND d.project_id = i.project_id\n"
      "WHERE i.project_id = ?1 AND i.scene_id = ?2 AND d.unit <> ?3)",
      project_id, scene_id, unit);
}

// Looks for a mismatch rather than a match, so a missing scene or day also yields true; the result
// doesn't prove that either exists.
Result<bool> strip_unit_matches(sqlite::Connection& connection, std::string_view project_id,
                                std::string_view scene_id, std::string_view shoot_day_id) {
  return rows::exists(
      connection,
      "SELECT NOT EXISTS (SELECT 1 FROM scenes s JOIN shoot_days d ON d.project_id = "
      "s.project_id\n"
      "WHERE s.project_id = ?1 AND s.id = ?2 AND d.id = ?3 AND s.unit <> d.unit)",
      project_id, scene_id, shoot_day_id);
}

// Compares the given unit, not the day's stored one, with the scene of each strip on the day. A
// day without strips passes.
Status check_shoot_day_unit(sqlite::Connection& connection, std::string_view project_id,
                            std::string_view shoot_day_id, std::string_view unit) {
  return rows::refuse_if_exists(
      connection, Refusal::ShootDayStripsOffUnit,
      "SELECT EXISTS (SELECT 1 FROM strip_items i JOIN scenes s ON s.id = "
      "i.scene_id AND s.project_id = i.project_id\n"
      "WHERE i.project_id = ?1 AND i.shoot_day_id = ?2 AND s.unit <> ?3)",
      project_id, shoot_day_id, unit);
}

}  // namespace kelvo::store::rows::schedule
