// Shoot days and stripboard strips in their rows, and the unit checks that
// keep a scene's strips on shoot days of the scene's unit. A strip without
// a shoot day lies in the boneyard. Each call runs one statement on the
// caller's connection; writes go through rows::replace with the upserts
// below. One thread at a time, like the connection.
#pragma once

#include "core/json/codec.hpp"
#include "core/model/shoot_day.hpp"
#include "core/model/strip.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string_view>

namespace kelvo::store::rows::schedule {

// The JSON objects built inside a SELECT.
inline constexpr std::string_view shoot_day_object =
    "json_object('day_num', day_num, 'date', shoot_date, 'general_call', general_call, "
    "'est_wrap', est_wrap, 'location_id', location_id, 'weather', json(weather_json), 'unit', "
    "unit)";
inline constexpr std::string_view strip_object =
    "json_object('day_id', shoot_day_id, 'position', position, 'kind', json(CASE item_type "
    "WHEN 'Scene' THEN json_object('Scene', json_object('scene_id', scene_id)) "
    "WHEN 'Banner' THEN json_object('Banner', json_object('label', banner_label, "
    "'duration_minutes', banner_duration_minutes)) "
    "ELSE json_quote('DayBreak') END))";

// Upserts for rows::replace (tables "shoot_days" and "strip_items"). A shoot
// day's unit is set only when its row is inserted ("Main" when none).
inline constexpr std::string_view shoot_day_upsert =
    "INSERT INTO shoot_days (project_id, id, day_num, shoot_date, general_call, est_wrap, "
    "location_id, weather_json, unit) VALUES (?1, ?2, ?3 ->> '$.day_num', ?3 ->> '$.date', "
    "?3 ->> '$.general_call', ?3 ->> '$.est_wrap', ?3 ->> '$.location_id', ?3 -> '$.weather', "
    "coalesce(?3 ->> '$.unit', 'Main')) "
    "ON CONFLICT(id) DO UPDATE SET day_num = excluded.day_num, shoot_date = excluded.shoot_date, "
    "general_call = excluded.general_call, est_wrap = excluded.est_wrap, "
    "location_id = excluded.location_id, weather_json = excluded.weather_json";
inline constexpr std::string_view strip_upsert =
    "INSERT INTO strip_items (project_id, id, shoot_day_id, position, item_type, scene_id, "
    "banner_label, banner_duration_minutes) VALUES (?1, ?2, ?3 ->> '$.day_id', ?3 ->> "
    "'$.position', "
    "CASE WHEN ?3 -> '$.kind.Scene' IS NOT NULL THEN 'Scene' "
    "WHEN ?3 -> '$.kind.Banner' IS NOT NULL THEN 'Banner' ELSE 'DayBreak' END, "
    "?3 ->> '$.kind.Scene.scene_id', ?3 ->> '$.kind.Banner.label', "
    "?3 ->> '$.kind.Banner.duration_minutes') "
    "ON CONFLICT(id) DO UPDATE SET shoot_day_id = excluded.shoot_day_id, "
    "position = excluded.position, item_type = excluded.item_type, scene_id = excluded.scene_id, "
    "banner_label = excluded.banner_label, "
    "banner_duration_minutes = excluded.banner_duration_minutes";

// Writes a whole shoot day through shoot_day_upsert, or deletes it with none. The upsert keeps a
// stored day's unit, so a record that would change it is refused (Refusal::ShootDayUnitField)
// rather than reported as written.
[[nodiscard]] Status put_shoot_day(sqlite::Connection& connection, std::string_view project_id,
                                   std::string_view shoot_day_id,
                                   const std::optional<ShootDay>& day);

[[nodiscard]] Result<std::optional<StripItem>> strip(sqlite::Connection& connection,
                                                     std::string_view project_id,
                                                     std::string_view strip_id);
// The strips of one day, or of the boneyard without a day, by position, id.
[[nodiscard]] Result<json::Keyed<StripItem>> strips(sqlite::Connection& connection,
                                                    std::string_view project_id,
                                                    std::optional<std::string_view> shoot_day_id);
// Strips on days first (by day number, position, id), then the boneyard.
[[nodiscard]] Result<json::Keyed<StripItem>> all_strips(sqlite::Connection& connection,
                                                        std::string_view project_id);
[[nodiscard]] Result<std::optional<ShootDay>> shoot_day(sqlite::Connection& connection,
                                                        std::string_view project_id,
                                                        std::string_view shoot_day_id);
// Every shoot day by day number, then id.
[[nodiscard]] Result<json::Keyed<ShootDay>> shoot_days(sqlite::Connection& connection,
                                                       std::string_view project_id);

// Refusal::SceneStripsOffUnit when a strip of the scene lies on a day of another unit.
[[nodiscard]] Status check_scene_unit(sqlite::Connection& connection, std::string_view project_id,
                                      std::string_view scene_id, std::string_view unit);
// False only when both exist and their units differ (byte for byte).
[[nodiscard]] Result<bool> strip_unit_matches(sqlite::Connection& connection,
                                              std::string_view project_id,
                                              std::string_view scene_id,
                                              std::string_view shoot_day_id);
// Refusal::ShootDayStripsOffUnit when the day holds a scene strip of another unit.
[[nodiscard]] Status check_shoot_day_unit(sqlite::Connection& connection,
                                          std::string_view project_id,
                                          std::string_view shoot_day_id, std::string_view unit);

}  // namespace kelvo::store::rows::schedule
