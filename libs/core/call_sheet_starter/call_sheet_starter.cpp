#include "core/call_sheet_starter/call_sheet_starter.hpp"

#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"

#include <cmath>
#include <cstdlib>

namespace kelvo {
namespace {

constexpr std::size_t free_text_limit = 2'000;
constexpr std::size_t max_crew_rows = 40;

bool free_of(std::string_view text, bool (*refused)(char32_t)) {
  return text::each_character(text, [&](char32_t c) { return !refused(c); });
}

// May be empty or blank.
bool bounded_text(std::string_view text, std::size_t limit) {
  return text.size() <= limit && free_of(text, text::is_control_character);
}

// May hold tabs and line breaks.
bool free_text(std::string_view text) {
  return text.size() <= free_text_limit && free_of(text, [](char32_t c) {
           return text::is_control_character(c) && c != '\t' && c != '\n' && c != '\r';
         });
}

std::string trimmed(std::string_view text) { return std::string(text::trim_white_space(text)); }

std::optional<std::string> trimmed_or_absent(std::string_view text) {
  std::string value = trimmed(text);
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string to_string(CallSheetStarterError error) {
  switch (error) {
    case CallSheetStarterError::UnsupportedVersion:
      return "This call sheet starter version is unsupported.";
    case CallSheetStarterError::InvalidDay:
      return "Enter a shoot day from 1 to 999 and a valid local date.";
    case CallSheetStarterError::InvalidPlace:
      return "Enter valid shoot coordinates and the location\u2019s UTC offset.";
    case CallSheetStarterError::InvalidText:
      return "Enter valid call sheet text. A production, location name, and street address are "
             "required.";
    case CallSheetStarterError::MissingHospital:
      return "Enter an ER name, address, and phone before sharing or importing this call sheet.";
    case CallSheetStarterError::InvalidDriveTime:
      return "Enter a hospital driving time from 1 to 1,440 minutes.";
    case CallSheetStarterError::InvalidCrew:
      return "Enter up to 40 crew rows with a department, name, and call time.";
  }
  return {};
}

bool valid_text(std::string_view text, std::size_t limit) {
  return !text::is_blank(text) && text.size() <= limit && free_of(text, text::is_control_character);
}

std::expected<void, CallSheetStarterError> CallSheetStarter::validate() const {
  using enum CallSheetStarterError;
  const CallSheetDetails& d = details;
  if (version != 1) return std::unexpected(UnsupportedVersion);
  if (d.day < 1 || d.day > 999 || d.date.year() < 1) return std::unexpected(InvalidDay);
  // NaN fails both comparisons and is refused.
  if (!(std::fabs(d.lat) <= 90.0) || !(std::fabs(d.lng) <= 180.0) ||
      std::abs(d.utc_offset_minutes) > 840) {
    return std::unexpected(InvalidPlace);
  }
  if (!valid_text(title, 200) || !valid_text(d.location, 200) || !valid_text(d.address, 300) ||
      !bounded_text(d.company, 200) || !bounded_text(d.hospital_name, 200) ||
      !bounded_text(d.hospital_address, 300) || !bounded_text(d.hospital_phone, 80) ||
      !bounded_text(d.hospital_hours, 200) || !free_text(d.parking) || !free_text(d.safety) ||
      !free_text(d.notes)) {
    return std::unexpected(InvalidText);
  }
  if (d.hospital_drive_minutes &&
      (*d.hospital_drive_minutes < 1 || *d.hospital_drive_minutes > 1440)) {
    return std::unexpected(InvalidDriveTime);
  }
  if (d.crew.size() > max_crew_rows) return std::unexpected(InvalidCrew);
  for (const CrewCall& row : d.crew) {
    if (!valid_text(row.department, 80) || !valid_text(row.name, 120))
      return std::unexpected(InvalidCrew);
  }
  return {};
}

Location CallSheetDetails::set() const {
  return Location{
      .name = trimmed(location),
      .address = trimmed(address),
      .lat = lat,
      .lng = lng,
      .parking_notes = trimmed(parking),
      .hospital_name = trimmed_or_absent(hospital_name),
      .hospital_address = trimmed_or_absent(hospital_address),
      .hospital_phone = trimmed_or_absent(hospital_phone),
      .hospital_hours = trimmed_or_absent(hospital_hours),
      .hospital_drive_minutes = hospital_drive_minutes,
      .utc_offset_minutes = utc_offset_minutes,
  };
}

ShootDay CallSheetDetails::shoot_day(std::string location_id) const {
  return ShootDay{.day_num = day,
                  .date = date,
                  .general_call = call,
                  .est_wrap = wrap,
                  .location_id = std::move(location_id),
                  .weather = json::Value()};
}

CallSheet CallSheetDetails::sheet(std::string shoot_day_id) const {
  CallSheet result{
      .shoot_day_id = std::move(shoot_day_id), .version = 1, .safety_note = trimmed(safety)};
  if (std::string note = trimmed(notes); !note.empty())
    result.department_notes.emplace("Schedule and crew", std::move(note));
  return result;
}

}  // namespace kelvo
