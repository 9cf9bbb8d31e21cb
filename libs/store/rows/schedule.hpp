// Shoot days and stripboard strips in their rows, and the unit checks that
// keep a scene's strips on shoot days of the scene's unit. A strip without
// a shoot day lies in the boneyard. Each call runs one statement on the
// caller's connection; whole-record writes go through the rows below.
// One thread at a time, like the connection.
#pragma once

#include "core/json/codec.hpp"
#include "core/model/shoot_day.hpp"
#include "core/model/strip.hpp"
#include "store/error.hpp"
#include "store/rows/table.hpp"
#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvo::store::rows::schedule {

inline constexpr Column shoot_day_columns[] = {
    {.field = "day_num", .column = "day_num"},
    {.field = "date", .column = "shoot_date"},
    {.field = "general_call", .column = "general_call"},
    {.field = "est_wrap", .column = "est_wrap"},
    {.field = "location_id", .column = "location_id"},
    {.field = "weather", .column = "weather_json", .conversion = Conversion::Json},
    // Set only when the row is inserted ("Main" when none).
    {.field = "unit", .column = "unit", .fallback = "'Main'", .insert_only = true},
};
inline constexpr Table shoot_day_table{
    .name = "shoot_days", .order = "day_num, id", .columns = shoot_day_columns};

// A strip's kind is one tagged value spread over four columns.
inline constexpr Column strip_columns[] = {
    {.field = "day_id", .column = "shoot_day_id"},
    {.field = "position", .column = "position"},
    {.field = "kind",
     .column = "item_type",
     .conversion = Conversion::Variant,
     .write = "CASE WHEN ?3 -> '$.kind.Scene' IS NOT NULL THEN 'Scene' "
              "WHEN ?3 -> '$.kind.Banner' IS NOT NULL THEN 'Banner' ELSE 'DayBreak' END"},
    {.field = "kind.Scene.scene_id", .column = "scene_id"},
    {.field = "kind.Banner.label", .column = "banner_label"},
    {.field = "kind.Banner.duration_minutes", .column = "banner_duration_minutes"},
};
inline constexpr Table strip_table{
    .name = "strip_items", .order = "position, id", .columns = strip_columns};

// Built on first use, never at start-up: each builds its statements' text.
inline const Rows<ShootDay>& shoot_day_rows() {
  static const Rows<ShootDay> rows{shoot_day_table};
  return rows;
}
inline const Rows<StripItem>& strip_rows() {
  static const Rows<StripItem> rows{strip_table};
  return rows;
}

// Writes a shoot day over `stored`, what shoot_day_rows().get read for it in this transaction, or
// deletes it with none. A write keeps a stored day's unit, so a record that would change it is
// refused (Refusal::ShootDayUnitField) rather than reported as written.
[[nodiscard]] Status put_shoot_day(sqlite::Connection& connection, std::string_view project_id,
                                   std::string_view shoot_day_id,
                                   const std::optional<ShootDay>& stored,
                                   const std::optional<ShootDay>& day);

// A list of strips with the row each is stored in, so that renumbering one
// later in the same transaction goes straight to its row.
struct StoredStrips {
  json::Keyed<StripItem> strips;
  std::vector<std::int64_t> rows;  // rows[i] stores strips[i]
};
// The strips of one day, or of the boneyard without a day, by position, id.
[[nodiscard]] Result<StoredStrips> strips(sqlite::Connection& connection,
                                          std::string_view project_id,
                                          std::optional<std::string_view> shoot_day_id);
// Renumbers in place a strip that strips() read in this transaction.
[[nodiscard]] Status set_strip_position(sqlite::Connection& connection, std::int64_t row,
                                        std::uint32_t position);
// Strips on days first (by day number, position, id), then the boneyard;
// `days` are the project's shoot days as shoot_day_rows().list() gives them.
[[nodiscard]] Result<json::Keyed<StripItem>> all_strips(sqlite::Connection& connection,
                                                        std::string_view project_id,
                                                        const json::Keyed<ShootDay>& days);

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
