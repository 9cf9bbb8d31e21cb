/*
 * Reads the newest call sheet of a shoot day and the people in listing order, and reads and writes
 * the details kept for shots. Each function works through a described row set on the caller's
 * connection and hands a failure back to the caller. People are read in storage order and sorted
 * here; shot details need no sort, as they go into a map or are fetched by id.
 */
#include "store/rows/production.hpp"

#include "core/json/json.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/listing_order.hpp"

#include <fmt/format.h>

#include <tuple>

namespace kelvo::store::rows::production {

Result<std::optional<std::pair<std::string, CallSheet>>> latest_sheet(
    sqlite::Connection& connection, std::string_view project_id, std::string_view shoot_day_id) {
  // With versions 1, 2 and 3 for a day, the highest sorts first and LIMIT 1 leaves version 3.
  const auto sql = fmt::format(
      "SELECT id, {} FROM call_sheets WHERE {} AND shoot_day_id = ?2 ORDER BY version DESC LIMIT 1",
      call_sheet_rows().columns(), call_sheet_rows().scope());
  auto listed = call_sheet_rows().select(connection, sql, project_id, shoot_day_id);
  if (!listed) return std::unexpected(listed.error());
  // A day with no sheet is a success holding no value, kept apart from a failed read.
  if (listed->empty()) return std::optional<std::pair<std::string, CallSheet>>{};
  return std::optional{std::move(listed->front())};
}

Result<json::Keyed<Person>> people(sqlite::Connection& connection, std::string_view project_id) {
  auto listed = person_rows().list_stored(connection, project_id);
  if (!listed) return listed;
  // The id ends the key, so two people with the same department and name still have one fixed
  // order.
  sort_by_key(*listed, [](const std::pair<std::string, Person>& person) {
    return std::tuple(BinaryText(person.second.dept), BinaryText(person.second.name),
                      BinaryText(person.first));
  });
  return listed;
}

Result<std::map<std::string, ShotDetails>> shot_details(sqlite::Connection& connection,
                                                        std::string_view project_id) {
  auto listed = shot_detail_rows().list_stored(connection, project_id);
  if (!listed) return std::unexpected(listed.error());
  std::map<std::string, ShotDetails> out;
  for (auto& [id, details] : *listed) out.emplace(std::move(id), std::move(details));
  return out;
}

Result<std::optional<ShotDetails>> shot_detail(sqlite::Connection& connection,
                                               std::string_view project_id,
                                               std::string_view shot_id) {
  return shot_detail_rows().get(connection, project_id, shot_id);
}

Status set_shot_details(sqlite::Connection& connection, std::string_view project_id,
                        std::string_view shot_id, const std::optional<ShotDetails>& details) {
  return shot_detail_rows().put(connection, project_id, shot_id, details);
}

}  // namespace kelvo::store::rows::production
