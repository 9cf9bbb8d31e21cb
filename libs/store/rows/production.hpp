// People, locations, call sheets, alternate stripboards, shot details and
// the project record in their rows. Each call runs one statement on the
// caller's connection; whole-record reads and writes of people, locations,
// call sheets and alternate stripboards go through the rows below.
// Text compares by bytes, so upper-case names sort before lower-case ones.
// One thread at a time, like the connection.
#pragma once

#include "core/json/codec.hpp"
#include "core/production/alternate_stripboard.hpp"
#include "core/production/call_sheet.hpp"
#include "core/production/location.hpp"
#include "core/production/person.hpp"
#include "core/production/project_info.hpp"
#include "core/production/shot_details.hpp"
#include "store/error.hpp"
#include "store/rows/details.hpp"
#include "store/rows/table.hpp"
#include "store/rows/visuals.hpp"
#include "store/sqlite/connection.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::rows::production {

inline constexpr Column person_columns[] = {
    {.field = "name", .column = "name"},
    {.field = "dept", .column = "dept"},
    {.field = "role", .column = "role"},
    {.field = "phone", .column = "phone"},
    {.field = "email", .column = "email"},
    {.field = "deal_status", .column = "deal_status"},
    {.field = "deal_memo_date", .column = "deal_memo_date"},
    {.field = "rate_cents", .column = "rate_cents"},
    {.field = "rate_unit", .column = "rate_unit"},
    {.field = "ot_rule_id", .column = "ot_rule_id"},
    {.field = "dietary", .column = "dietary"},
    {.field = "emergency_contact", .column = "emergency_contact"},
    {.field = "is_global_saved", .column = "is_global_saved", .conversion = Conversion::Flag},
    {.field = "work_days", .column = "work_days_json", .conversion = Conversion::Json},
    {.field = "cast_element_id", .column = "cast_element_id"},
    {.field = "overtime",
     .column = "overtime_json",
     .conversion = Conversion::Json,
     .fallback = "'[]'"},
    {.field = "role_preset", .column = "role_preset"},
};
inline constexpr Table person_table{
    .name = "people", .order = "dept, name, id", .columns = person_columns};

inline constexpr Column location_columns[] = {
    {.field = "name", .column = "name"},
    {.field = "address", .column = "address"},
    {.field = "lat", .column = "lat"},
    {.field = "lng", .column = "lng"},
    {.field = "parking_notes", .column = "parking_notes"},
    {.field = "basecamp", .column = "basecamp"},
    {.field = "hospital_name", .column = "hospital_name"},
    {.field = "hospital_address", .column = "hospital_addr"},
    {.field = "hospital_phone", .column = "hospital_phone"},
    {.field = "permit_notes", .column = "permit_notes"},
    {.field = "hospital_hours", .column = "hospital_hours"},
    {.field = "hospital_drive_minutes", .column = "hospital_drive_minutes"},
    {.field = "utc_offset_minutes", .column = "utc_offset_minutes"},
    {.field = "scout_asset_ids", .column = "scout_asset_ids_json", .conversion = Conversion::Json},
};
inline constexpr Table location_table{
    .name = "locations", .order = "name, id", .columns = location_columns};

inline constexpr Column call_sheet_columns[] = {
    {.field = "shoot_day_id", .column = "shoot_day_id"},
    {.field = "version", .column = "version"},
    {.field = "department_notes", .column = "dept_notes_json", .conversion = Conversion::Json},
    {.field = "meals", .column = "meals_json", .conversion = Conversion::Json},
    {.field = "cast_calls", .column = "cast_overrides_json", .conversion = Conversion::Json},
    {.field = "crew_calls", .column = "crew_overrides_json", .conversion = Conversion::Json},
    {.field = "weather", .column = "weather_json", .conversion = Conversion::Json},
    {.field = "background", .column = "background"},
    {.field = "safety_note", .column = "safety_note"},
    // Left out of the JSON while empty.
    {.field = "background_calls",
     .column = "background_calls_json",
     .conversion = Conversion::Json,
     .fallback = "'{}'"},
    {.field = "second_location_id", .column = "second_location_id"},
    {.field = "first_shot", .column = "first_shot"},
};
// By the day's number, then version. A sheet belongs to the project through
// its shoot day: one on a day outside the project, or a stored sheet of
// another project's day, is refused with Refusal::ShootDayNotInProduction.
inline constexpr std::string_view by_day_number[] = {"day_num"};
inline constexpr Table call_sheet_table{
    .name = "call_sheets",
    .order = "version, id",
    .order_owner = {.table = "shoot_days", .column = "shoot_day_id", .by = by_day_number},
    .columns = call_sheet_columns,
    .through = {.table = "shoot_days",
                .column = "shoot_day_id",
                .outside = Refusal::ShootDayNotInProduction}};

inline constexpr Column alternate_stripboard_columns[] = {
    {.column = "board_json", .conversion = Conversion::Whole},
};
inline constexpr Table alternate_stripboard_table{
    .name = "alternate_stripboards", .order = "id", .columns = alternate_stripboard_columns};

// The project's own row: its project column is its id, which is only read.
inline constexpr Column project_columns[] = {
    {.field = "id", .use = Use::Read, .read = "id"},
    {.field = "title", .column = "title"},
    {.field = "prodco", .column = "prodco"},
    {.field = "region_preset", .column = "region_preset"},
    {.field = "active_revision", .column = "active_rev_id"},
    {.field = "settings", .column = "settings_json", .conversion = Conversion::Json},
};
inline constexpr Table project_table{
    .name = "projects", .id = {}, .project = "id", .order = "id", .columns = project_columns};

// A shot's details live in its row, written only as a whole.
inline constexpr Column shot_detail_columns[] = {
    {.column = "details_json", .conversion = Conversion::Whole},
};
inline constexpr Table shot_detail_table{.name = visuals::shot_table.name,
                                         .order = "id",
                                         .columns = shot_detail_columns,
                                         .within = true};

// People by department, then name, then id; locations by name, then id;
// alternate stripboards by id.
// Built on first use, never at start-up: each builds its statements' text.
inline const Rows<Person>& person_rows() {
  static const Rows<Person> rows{person_table};
  return rows;
}
inline const Rows<Location>& location_rows() {
  static const Rows<Location> rows{location_table};
  return rows;
}
inline const Rows<AlternateStripboard>& alternate_stripboard_rows() {
  static const Rows<AlternateStripboard> rows{alternate_stripboard_table};
  return rows;
}
inline const Rows<ProjectInfo>& project_rows() {
  static const Rows<ProjectInfo> rows{project_table};
  return rows;
}
inline const Rows<CallSheet>& call_sheet_rows() {
  static const Rows<CallSheet> rows{call_sheet_table};
  return rows;
}
// By shot id.
inline const Rows<ShotDetails>& shot_detail_rows() {
  static const Rows<ShotDetails> rows{shot_detail_table};
  return rows;
}

// Every person of the project, as person_rows().list() orders them.
[[nodiscard]] Result<json::Keyed<Person>> people(sqlite::Connection& connection,
                                                 std::string_view project_id);
// The day's highest version with its id; none for a day without sheets.
[[nodiscard]] Result<std::optional<std::pair<std::string, CallSheet>>> latest_sheet(
    sqlite::Connection& connection, std::string_view project_id, std::string_view shoot_day_id);
// Shots that have details, by shot id.
[[nodiscard]] Result<std::map<std::string, ShotDetails>> shot_details(
    sqlite::Connection& connection, std::string_view project_id);
// None both for a shot without details and for no such shot.
[[nodiscard]] Result<std::optional<ShotDetails>> shot_detail(sqlite::Connection& connection,
                                                             std::string_view project_id,
                                                             std::string_view shot_id);
// The shot's details, or none; Missing "shots" for no such shot.
[[nodiscard]] Status set_shot_details(sqlite::Connection& connection, std::string_view project_id,
                                      std::string_view shot_id,
                                      const std::optional<ShotDetails>& details);

}  // namespace kelvo::store::rows::production
