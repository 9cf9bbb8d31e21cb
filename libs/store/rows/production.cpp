#include "store/rows/production.hpp"

#include <fmt/format.h>

#include "core/json/json.hpp"
#include "store/rows/codec.hpp"

namespace kelvo::store::rows::production {

namespace {

constexpr std::string_view call_sheet_object =
    "json_object('shoot_day_id', sheet.shoot_day_id, 'version', sheet.version, "
    "'department_notes', json(sheet.dept_notes_json), 'meals', json(sheet.meals_json), "
    "'cast_calls', json(sheet.cast_overrides_json), 'crew_calls', json(sheet.crew_overrides_json), "
    "'weather', json(sheet.weather_json), 'background', sheet.background, "
    "'safety_note', sheet.safety_note, 'background_calls', json(sheet.background_calls_json), "
    "'second_location_id', sheet.second_location_id, 'first_shot', sheet.first_shot)";
constexpr std::string_view call_sheet_source =
    "FROM call_sheets sheet JOIN shoot_days d ON d.id = sheet.shoot_day_id WHERE d.project_id = ?1";

}  // namespace

Result<json::Keyed<CallSheet>> call_sheets(sqlite::Connection& connection,
                                           std::string_view project_id) {
  const auto sql = fmt::format("SELECT sheet.id, {} {} ORDER BY d.day_num, sheet.version",
                               call_sheet_object, call_sheet_source);
  return rows::list<CallSheet>(connection, sql, project_id);
}

Result<std::optional<CallSheet>> call_sheet(sqlite::Connection& connection,
                                            std::string_view project_id,
                                            std::string_view call_sheet_id) {
  const auto sql =
      fmt::format("SELECT {} {} AND sheet.id = ?2", call_sheet_object, call_sheet_source);
  return rows::read<CallSheet>(connection, sql, project_id, call_sheet_id);
}

Result<std::optional<std::pair<std::string, CallSheet>>> latest_sheet(
    sqlite::Connection& connection, std::string_view project_id, std::string_view shoot_day_id) {
  const auto sql =
      fmt::format("SELECT sheet.id, {} {} AND d.id = ?2 ORDER BY sheet.version DESC LIMIT 1",
                  call_sheet_object, call_sheet_source);
  auto listed = rows::list<CallSheet>(connection, sql, project_id, shoot_day_id);
  if (!listed) return std::unexpected(listed.error());
  if (listed->empty()) return std::optional<std::pair<std::string, CallSheet>>{};
  return std::optional{std::move(listed->front())};
}

Status set_call_sheet(sqlite::Connection& connection, std::string_view project_id,
                      std::string_view call_sheet_id, const std::optional<CallSheet>& sheet) {
  if (!sheet) {
    return rows::execute(connection,
                         "DELETE FROM call_sheets WHERE id = ?1 AND shoot_day_id IN "
                         "(SELECT id FROM shoot_days WHERE project_id = ?2)",
                         call_sheet_id, project_id);
  }
  const std::string notes = json::to_text(sheet->department_notes);
  const std::string meals = json::to_text(sheet->meals);
  const std::string cast = json::to_text(sheet->cast_calls);
  const std::string crew = json::to_text(sheet->crew_calls);
  const std::string weather = json::to_text(sheet->weather);
  const std::string background = json::to_text(sheet->background_calls);
  std::optional<std::string> first_shot;
  if (sheet->first_shot) {
    const json::Value value = json::to_value(*sheet->first_shot);
    if (value.is_string()) first_shot = value.as_string();
  }
  return rows::execute(
      connection,
      "INSERT INTO call_sheets (id, shoot_day_id, version, dept_notes_json, meals_json, "
      "cast_overrides_json, crew_overrides_json, weather_json, background, safety_note, "
      "background_calls_json, second_location_id, first_shot) VALUES (?1, "
      "(SELECT id FROM shoot_days WHERE project_id = ?2 AND id = ?3), ?4, ?5, ?6, ?7, ?8, ?9, "
      "?10, ?11, ?12, ?13, ?14) "
      "ON CONFLICT(id) DO UPDATE SET shoot_day_id = excluded.shoot_day_id, "
      "version = excluded.version, dept_notes_json = excluded.dept_notes_json, "
      "meals_json = excluded.meals_json, cast_overrides_json = excluded.cast_overrides_json, "
      "crew_overrides_json = excluded.crew_overrides_json, weather_json = excluded.weather_json, "
      "background = excluded.background, safety_note = excluded.safety_note, "
      "background_calls_json = excluded.background_calls_json, "
      "second_location_id = excluded.second_location_id, first_shot = excluded.first_shot",
      call_sheet_id, project_id, sheet->shoot_day_id, sheet->version, notes, meals, cast, crew,
      weather, sheet->background, sheet->safety_note, background, sheet->second_location_id,
      first_shot);
}

Result<std::map<std::string, ShotDetails>> shot_details(sqlite::Connection& connection,
                                                        std::string_view project_id) {
  auto listed = rows::list<ShotDetails>(
      connection,
      "SELECT id, details_json FROM shots WHERE project_id = ?1 AND details_json IS NOT NULL "
      "ORDER BY id",
      project_id);
  if (!listed) return std::unexpected(listed.error());
  std::map<std::string, ShotDetails> out;
  for (auto& [id, details] : *listed) out.emplace(std::move(id), std::move(details));
  return out;
}

Result<std::optional<ShotDetails>> shot_detail(sqlite::Connection& connection,
                                               std::string_view project_id,
                                               std::string_view shot_id) {
  return rows::read<ShotDetails>(connection,
                                 "SELECT details_json FROM shots\n"
                                 "WHERE project_id = ?1 AND id = ?2 AND details_json IS NOT NULL",
                                 project_id, shot_id);
}

Status set_shot_details(sqlite::Connection& connection, std::string_view project_id,
                        std::string_view shot_id, const std::optional<ShotDetails>& details) {
  std::optional<std::string> text;
  if (details) text = json::to_text(*details);
  return set_detail(connection, project_id, shot_id, "shots", "details_json", text);
}

Result<std::optional<ProjectInfo>> project(sqlite::Connection& connection,
                                           std::string_view project_id) {
  return rows::read<ProjectInfo>(
      connection,
      "SELECT json_object('id', id, 'title', title, 'prodco', prodco,\n"
      "'region_preset', region_preset, 'active_revision', active_rev_id, 'settings', "
      "json(settings_json))\n"
      "FROM projects WHERE id = ?1",
      project_id);
}

}  // namespace kelvo::store::rows::production
