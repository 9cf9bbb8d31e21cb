// People, locations, call sheets, alternate stripboards, shot details and
// the project record in their rows. Each call runs one statement on the
// caller's connection; whole-record writes of people, locations and
// alternate stripboards go through rows::replace with the upserts below.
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
#include "store/sqlite/connection.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::store::rows::production {

inline constexpr std::string_view person_object =
    "json_object('name', name, 'dept', dept, 'role', role, 'phone', phone, 'email', email, "
    "'deal_status', deal_status, 'deal_memo_date', deal_memo_date, 'rate_cents', rate_cents, "
    "'rate_unit', rate_unit, 'ot_rule_id', ot_rule_id, 'dietary', dietary, "
    "'emergency_contact', emergency_contact, "
    "'is_global_saved', json(iif(is_global_saved, 'true', 'false')), "
    "'work_days', json(work_days_json), 'cast_element_id', cast_element_id, "
    "'overtime', json(overtime_json), 'role_preset', role_preset)";
inline constexpr std::string_view location_object =
    "json_object('name', name, 'address', address, 'lat', lat, 'lng', lng, "
    "'parking_notes', parking_notes, 'basecamp', basecamp, 'hospital_name', hospital_name, "
    "'hospital_address', hospital_addr, 'hospital_phone', hospital_phone, "
    "'permit_notes', permit_notes, 'hospital_hours', hospital_hours, "
    "'hospital_drive_minutes', hospital_drive_minutes, 'utc_offset_minutes', utc_offset_minutes, "
    "'scout_asset_ids', json(scout_asset_ids_json))";

// Upserts for rows::replace (tables "people", "locations",
// "alternate_stripboards").
inline constexpr std::string_view person_upsert =
    "INSERT INTO people (project_id, id, name, dept, role, phone, email, deal_status, rate_cents, "
    "rate_unit, ot_rule_id, dietary, emergency_contact, is_global_saved, work_days_json, "
    "deal_memo_date, cast_element_id, overtime_json, role_preset) VALUES (?1, ?2, "
    "?3 ->> '$.name', ?3 ->> '$.dept', ?3 ->> '$.role', ?3 ->> '$.phone', ?3 ->> '$.email', "
    "?3 ->> '$.deal_status', ?3 ->> '$.rate_cents', ?3 ->> '$.rate_unit', ?3 ->> '$.ot_rule_id', "
    "?3 ->> '$.dietary', ?3 ->> '$.emergency_contact', ?3 ->> '$.is_global_saved', "
    "?3 -> '$.work_days', ?3 ->> '$.deal_memo_date', ?3 ->> '$.cast_element_id', "
    "coalesce(?3 -> '$.overtime', '[]'), ?3 ->> '$.role_preset') "
    "ON CONFLICT(id) DO UPDATE SET name = excluded.name, dept = excluded.dept, "
    "role = excluded.role, phone = excluded.phone, email = excluded.email, "
    "deal_status = excluded.deal_status, rate_cents = excluded.rate_cents, "
    "rate_unit = excluded.rate_unit, ot_rule_id = excluded.ot_rule_id, "
    "dietary = excluded.dietary, emergency_contact = excluded.emergency_contact, "
    "is_global_saved = excluded.is_global_saved, work_days_json = excluded.work_days_json, "
    "deal_memo_date = excluded.deal_memo_date, cast_element_id = excluded.cast_element_id, "
    "overtime_json = excluded.overtime_json, role_preset = excluded.role_preset";
inline constexpr std::string_view location_upsert =
    "INSERT INTO locations (project_id, id, name, address, lat, lng, parking_notes, basecamp, "
    "hospital_name, hospital_addr, hospital_phone, permit_notes, hospital_hours, "
    "hospital_drive_minutes, utc_offset_minutes, scout_asset_ids_json) VALUES (?1, ?2, "
    "?3 ->> '$.name', ?3 ->> '$.address', ?3 ->> '$.lat', ?3 ->> '$.lng', "
    "?3 ->> '$.parking_notes', ?3 ->> '$.basecamp', ?3 ->> '$.hospital_name', "
    "?3 ->> '$.hospital_address', ?3 ->> '$.hospital_phone', ?3 ->> '$.permit_notes', "
    "?3 ->> '$.hospital_hours', ?3 ->> '$.hospital_drive_minutes', "
    "?3 ->> '$.utc_offset_minutes', ?3 -> '$.scout_asset_ids') "
    "ON CONFLICT(id) DO UPDATE SET name = excluded.name, address = excluded.address, "
    "lat = excluded.lat, lng = excluded.lng, parking_notes = excluded.parking_notes, "
    "basecamp = excluded.basecamp, hospital_name = excluded.hospital_name, "
    "hospital_addr = excluded.hospital_addr, hospital_phone = excluded.hospital_phone, "
    "permit_notes = excluded.permit_notes, hospital_hours = excluded.hospital_hours, "
    "hospital_drive_minutes = excluded.hospital_drive_minutes, "
    "utc_offset_minutes = excluded.utc_offset_minutes, "
    "scout_asset_ids_json = excluded.scout_asset_ids_json";
inline constexpr std::string_view alternate_stripboard_upsert =
    "INSERT INTO alternate_stripboards (project_id, id, board_json) VALUES (?1, ?2, ?3)\n"
    "ON CONFLICT(id) DO UPDATE SET board_json = excluded.board_json";

// By department, then name, then id.
[[nodiscard]] Result<json::Keyed<Person>> people(sqlite::Connection& connection,
                                                 std::string_view project_id);
[[nodiscard]] Result<std::optional<Person>> person(sqlite::Connection& connection,
                                                   std::string_view project_id,
                                                   std::string_view person_id);
// By name, then id.
[[nodiscard]] Result<json::Keyed<Location>> locations(sqlite::Connection& connection,
                                                      std::string_view project_id);
[[nodiscard]] Result<std::optional<Location>> location(sqlite::Connection& connection,
                                                       std::string_view project_id,
                                                       std::string_view location_id);
// Sheets of the project's shoot days, by day number, then version.
[[nodiscard]] Result<json::Keyed<CallSheet>> call_sheets(sqlite::Connection& connection,
                                                         std::string_view project_id);
// None for a sheet whose shoot day is not the project's.
[[nodiscard]] Result<std::optional<CallSheet>> call_sheet(sqlite::Connection& connection,
                                                          std::string_view project_id,
                                                          std::string_view call_sheet_id);
// The day's highest version with its id; none for a day without sheets.
[[nodiscard]] Result<std::optional<std::pair<std::string, CallSheet>>> latest_sheet(
    sqlite::Connection& connection, std::string_view project_id, std::string_view shoot_day_id);
// Writes the sheet (only for a shoot day of the project: otherwise the
// NOT NULL shoot day refuses it as Sql), or deletes it with none.
[[nodiscard]] Status set_call_sheet(sqlite::Connection& connection, std::string_view project_id,
                                    std::string_view call_sheet_id,
                                    const std::optional<CallSheet>& sheet);
// Shots that have details, by shot id.
[[nodiscard]] Result<std::map<std::string, ShotDetails>> shot_details(
    sqlite::Connection& connection, std::string_view project_id);
// None both for a shot without details and for no such shot.
[[nodiscard]] Result<std::optional<ShotDetails>> shot_detail(sqlite::Connection& connection,
                                                             std::string_view project_id,
                                                             std::string_view shot_id);
// The shot's details as compact JSON, or NULL with none; Missing "shots".
[[nodiscard]] Status set_shot_details(sqlite::Connection& connection, std::string_view project_id,
                                      std::string_view shot_id,
                                      const std::optional<ShotDetails>& details);
[[nodiscard]] Result<json::Keyed<AlternateStripboard>> alternate_stripboards(
    sqlite::Connection& connection, std::string_view project_id);
[[nodiscard]] Result<std::optional<AlternateStripboard>> alternate_stripboard(
    sqlite::Connection& connection, std::string_view project_id, std::string_view board_id);
// The project row; none when no row has the id.
[[nodiscard]] Result<std::optional<ProjectInfo>> project(sqlite::Connection& connection,
                                                         std::string_view project_id);

}  // namespace kelvo::store::rows::production
