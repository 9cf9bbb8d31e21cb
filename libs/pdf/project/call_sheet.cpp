// The call sheet of one shoot day built from a project: calls, contacts,
// locations and hospitals, cast and crew calls, notes and the advance day.
// Missing data never fails; it prints empty.
#include "core/json/enumeration.hpp"
#include "core/production_settings/office_contact.hpp"
#include "core/reports/call_sheet_content.hpp"
#include "core/reports/daylight.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/project/project.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <map>

namespace kelvo::pdf {
namespace {

constexpr std::string_view middle_dot = " · ";

// Letter case is ignored in the comparison, but each wording must be listed: "1st ad" does not
// cover "First Assistant Director".
constexpr std::array<std::string_view, 8> key_contact_roles{
    "director", "producer", "1st ad", "First Assistant Director", "upm", "Unit Production Manager",
    "medic",    "set medic"};

// The whole trimmed role must equal a title. " set MEDIC " counts; "Set Medic assistant" does not.
bool is_key_contact(const Person& person) {
  const std::string_view role = text::trim_white_space(person.role);
  return std::ranges::any_of(key_contact_roles, [&](std::string_view title) {
    return text::equals_ignoring_ascii_case(role, title);
  });
}

// The texts that are not blank, untrimmed, joined by " · ".
std::string joined_present(std::initializer_list<std::string_view> parts, bool trimmed) {
  // With trimmed set, " Lot B ", "" and "Permit 7" give "Lot B · Permit 7". Without it the kept
  // texts keep their outer spaces, but blank ones are still dropped, so no separator is left
  // dangling.
  std::string out;
  for (const std::string_view part : parts) {
    const std::string_view kept = trimmed ? text::trim_white_space(part) : part;
    if (text::trim_white_space(part).empty()) continue;
    if (!out.empty()) out += middle_dot;
    out += kept;
  }
  return out;
}

std::string optional_text(const std::optional<std::string>& value) {
  return value.value_or(std::string());
}

// Lines come out in a fixed order: unit, meals, estimated wrap. Without a call sheet only the
// meals are lost, since the other two are read from the day.
std::vector<reports::LabelValue> calls(const ShootDay& day, const CallSheet* sheet) {
  std::vector<reports::LabelValue> out;
  // The unit is compared exactly, so "main" or "Main " gets a line of its own.
  if (day.unit != main_unit()) out.push_back({.label = "Unit", .value = day.unit});
  if (sheet != nullptr) {
    for (const CallSheetMeal& meal : sheet->meals) {
      out.push_back(
          {.label = "Meal",
           .value = fmt::format("{} – {}", clock(meal.start.time), clock(meal.end.time))});
    }
  }
  if (day.est_wrap) out.push_back({.label = "Est. wrap", .value = clock(day.est_wrap)});
  return out;
}

// A hold, or no code at all, is printed only for someone with a cast call.
bool works(const std::optional<DoodCode>& code) { return code && *code != DoodCode::H; }

// Joins three sources for one cast member: the day's code from the row, the times from the call
// sheet and the actor's name from the snapshot. Returns nothing when the person should not be on
// the sheet.
std::optional<reports::CastCall> cast_call(const ProjectSnapshot& snapshot,
                                           std::size_t day_position, const CallSheet* sheet,
                                           const kelvo::reports::DoodRow& row) {
  // The row's cells are indexed by the day's position in the project. A row that is too short
  // counts as having no code for the day.
  const std::optional<DoodCode> code =
      day_position < row.cells.size() ? row.cells[day_position] : std::nullopt;
  const CastCallTimes* times = nullptr;
  if (sheet != nullptr) {
    if (const auto found = sheet->cast_calls.find(row.element_id);
        found != sheet->cast_calls.end()) {
      times = &found->second;
    }
  }
  // Someone on hold, or without a code, stays on the sheet if the call sheet has an entry for
  // them, because that entry is the production's own call.
  if (!works(code) && times == nullptr) return std::nullopt;
  reports::CastCall out{.id = row.cast_num ? std::to_string(*row.cast_num) : std::string(),
                        .character = row.name,
                        .actor = {},
                        .status = code ? std::string(json::variant_name(*code)) : std::string(),
                        .pickup = {},
                        .makeup = {},
                        .on_set = {}};
  if (const auto actor = snapshot.actor_names.find(row.element_id);
      actor != snapshot.actor_names.end()) {
    out.actor = actor->second;
  }
  if (times != nullptr) {
    out.pickup = clock(times->pickup);
    out.makeup = clock(times->makeup);
    // The general call stands in for a missing on-set time: an entry with only a call of 08:00
    // prints "8:00 AM" under on set and leaves pickup and makeup empty.
    out.on_set = clock(times->on_set ? times->on_set : times->call);
  }
  return out;
}

// Groups the sheet's crew calls by department. The map gives the departments their order; within
// one, people keep the order of the sheet's crew calls.
std::vector<reports::CrewDepartment> crew(const ProjectSnapshot& snapshot, const CallSheet* sheet) {
  if (sheet == nullptr) return {};
  // Department text exactly as stored, byte order; the empty text first.
  std::map<std::string, std::vector<reports::CrewCall>> departments;
  for (const auto& [person_id, times] : sheet->crew_calls) {
    const Person* person = json::find_keyed<Person>(snapshot.people, person_id);
    // A call may name someone who is no longer among the project's people, or may have no time
    // yet. Both are left off, and a department with nobody else does not appear.
    if (person == nullptr || !times.call) continue;
    departments[person->dept].push_back(
        {.position = person->role, .name = person->name, .call = clock(times.call)});
  }
  std::vector<reports::CrewDepartment> out;
  // The binding is not const so that the member lists can be moved out; the names are map keys and
  // are copied.
  for (auto& [name, members] : departments)
    out.push_back({.name = name, .crew = std::move(members)});
  return out;
}

}  // namespace

// A null location gives an empty hospital, so callers need no check of their own. The travel text
// appears only when the drive minutes are set: 12 gives "12 min drive".
reports::Hospital to_hospital(const Location* location) {
  if (location == nullptr) return {};
  return {.name = optional_text(location->hospital_name),
          .address = optional_text(location->hospital_address),
          .phone = optional_text(location->hospital_phone),
          .hours = optional_text(location->hospital_hours),
          .travel = location->hospital_drive_minutes
                        ? fmt::format("{} min drive", *location->hospital_drive_minutes)
                        : std::string()};
}

// Only an unknown day is an error. Once the position is known, the boxes are filled from the whole
// snapshot this project holds, so any narrowing to a unit must have happened before this call.
std::expected<reports::CallSheet, PdfError> Project::call_sheet_input_for_day(
    std::string_view shoot_day_id) const {
  const auto found = day_position(shoot_day_id);
  if (!found) return std::unexpected(found.error());
  const std::size_t position = *found;
  const ShootDay& day = *days_[position].second;
  // May be null for a day without a call sheet; calls, crew and cast_call each accept that.
  const CallSheet* sheet = snapshot_->latest_call_sheet(shoot_day_id);
  const ProjectInfo& info = snapshot_->project;
  const OfficeContact office = office_contact(info);

  // The boxes set to {} are filled further down. The day total is capped at the largest 32-bit
  // value instead of wrapping round, and the last day has no advance because no position follows
  // it.
  reports::CallSheet out{
      .production = info.title,
      .company = info.prodco,
      .office = joined_present({office.address, office.phone}, false),
      .total_days = static_cast<std::uint32_t>(
          std::min<std::size_t>(days_.size(), std::numeric_limits<std::uint32_t>::max())),
      .day = schedule(position),
      .revision = revision(),
      .calls = calls(day, sheet),
      .conditions = {},
      .contacts = {},
      .locations = {},
      // A day that names no location of its own but uses exactly one shows
      // that one's hospital, as the call-sheet hospital check counts it.
      .hospital =
          to_hospital(kelvo::reports::call_sheet_hospital_location(*snapshot_, shoot_day_id)),
      .location_hospitals = {},
      .cast = {},
      .background = {},
      .instructions = {},
      .crew = crew(*snapshot_, sheet),
      .department_notes = {},
      .advance = position + 1 < days_.size() ? std::optional(schedule(position + 1)) : std::nullopt,
  };

  const std::vector<const Location*> locations = snapshot_->shoot_day_locations(shoot_day_id);
  for (const Location* location : locations) {
    out.locations.push_back(
        {.name = location->name,
         .address = location->address,
         .details = joined_present(
             {location->parking_notes, location->basecamp, location->permit_notes}, true)});
    // The list is filled only when there are several locations to tell apart. A location without
    // hospital data still gets an entry, with empty texts.
    if (locations.size() >= 2)
      out.location_hospitals.emplace_back(location->name, to_hospital(location));
  }

  // The conditions are put together elsewhere; passing the formatter in keeps their times in the
  // same style as the rest of the sheet.
  const auto format_time = [](const Time& time) { return clock(time); };
  for (auto& [label, value] :
       kelvo::reports::call_sheet_conditions(*snapshot_, shoot_day_id, format_time)) {
    out.conditions.push_back({.label = std::move(label), .value = std::move(value)});
  }
  // Contacts come from everyone in the snapshot, whether called that day or not, and the role is
  // printed as stored, spaces included.
  for (const auto& [id, person] : snapshot_->people) {
    if (is_key_contact(person)) {
      out.contacts.push_back(
          {.role = person.role, .name = person.name, .phone = optional_text(person.phone)});
    }
  }
  // The position found above is also the column in each row, so the rows' cells must follow the
  // same day order as days_.
  for (const kelvo::reports::DoodRow& row : cast_dood()) {
    if (auto call = cast_call(*snapshot_, position, sheet, row))
      out.cast.push_back(std::move(*call));
  }

  kelvo::reports::CallSheetContent content =
      kelvo::reports::call_sheet_content(*snapshot_, shoot_day_id);
  out.background = std::move(content.background);
  for (const std::string_view line : content.safety_notes) {
    out.instructions.push_back({.label = "Safety", .value = std::string(line)});
  }
  for (const auto& [department, note] : content.department_notes) {
    out.department_notes.push_back({.label = std::string(department), .value = std::string(note)});
  }
  return out;
}

// Narrows the snapshot to what this day's sheet may show, then runs the ordinary builder on it.
// Day totals, advance day and contacts therefore follow the narrowed data without any filtering
// code of their own.
std::expected<reports::CallSheet, PdfError> Project::filtered_call_sheet_input(
    std::string_view shoot_day_id, const scheduling::ScheduleFilter& filter) const {
  const auto projection = scheduling::call_sheet_projection(*snapshot_, shoot_day_id, filter);
  if (!projection) {
    return std::unexpected(
        data_error(fmt::format("shoot day {} was not found in this schedule", shoot_day_id)));
  }
  // When the projection removed nothing, this project already holds the right data and no second
  // one is built.
  if (projection->is_unchanged()) return call_sheet_input_for_day(shoot_day_id);
  // The projection stays in scope while the temporary project reads its snapshot, so keep it a
  // named local.
  return make(projection->snapshot()).call_sheet_input_for_day(shoot_day_id);
}

}  // namespace kelvo::pdf
