/*
 * Gathers what a one-day HTML call sheet needs and hands it to html::call_sheet_html. Both exports
 * go through the schedule projection first, then check that the day is still in the projected
 * snapshot, and only then build the page from that snapshot. The page data holds views and
 * pointers into the snapshot and into locals, so it is rendered to a string before any of them
 * goes out of scope.
 */
#include "export/project/call_sheet.hpp"

#include "core/production_settings/office_contact.hpp"
#include "core/reports/call_sheet_content.hpp"
#include "core/reports/daylight.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "core/text/case_folding.hpp"
#include "core/text/white_space.hpp"
#include "export/html/call_sheet.hpp"

#include <algorithm>
#include <array>
#include <tuple>

namespace kelvo::exports::project::call_sheet {

namespace {

// Compared with the whole role, so both the short and the long form of a title need an entry.
// "Line Producer" does not match "Producer".
constexpr std::array<std::string_view, 8> key_roles = {
    "Director", "Producer",  "1st AD", "First Assistant Director", "UPM", "Unit Production Manager",
    "Medic",    "Set Medic",
};

// Lists the cast members who have either a day code or times on the call sheet for this day. The
// names are views into the snapshot, which must outlive the result. A null sheet means no times.
std::vector<html::CastCall> cast_calls(const ProjectSnapshot& snapshot, std::string_view day_id,
                                       const CallSheet* sheet) {
  const reports::DoodReport report = reports::dood(snapshot);
  const auto column = std::ranges::find(report.day_ids, day_id);
  const bool has_column = column != report.day_ids.end();
  // For a day without a column this equals the number of columns; has_column below keeps it from
  // being used as an index.
  const auto index = static_cast<std::size_t>(column - report.day_ids.begin());
  std::vector<html::CastCall> calls;
  for (const reports::DoodRow& row : report.rows) {
    if (!row.cast_num) continue;
    const std::optional<DoodCode> code =
        has_column && index < row.cells.size() ? row.cells[index] : std::nullopt;
    const CastCallTimes* times = nullptr;
    if (sheet != nullptr) {
      if (const auto found = sheet->cast_calls.find(row.element_id);
          found != sheet->cast_calls.end()) {
        times = &found->second;
      }
    }
    // Times alone are enough: a cast member entered on the sheet by hand stays listed even when
    // the day has no code for them.
    if (!code && times == nullptr) continue;
    const auto actor = snapshot.actor_names.find(row.element_id);
    const auto element = std::ranges::find(snapshot.elements, row.element_id,
                                           &std::pair<std::string, Element>::first);
    html::CastCall call{
        .name = element != snapshot.elements.end() ? std::string_view(element->second.name)
                                                   : std::string_view(),
        .actor = actor != snapshot.actor_names.end() ? std::string_view(actor->second)
                                                     : std::string_view(),
        .cast_num = *row.cast_num,
        .code = code};
    if (times != nullptr) {
      call.pickup = times->pickup;
      call.makeup = times->makeup;
      // An on-set time wins; without one the general call time of the cast member is shown in its
      // place.
      call.on_set = times->on_set ? times->on_set : times->call;
      call.wrap = times->wrap;
    }
    calls.push_back(call);
  }
  // Orders by cast number, then name; the stable sort keeps report order for two entries equal in
  // both.
  std::ranges::stable_sort(calls, [](const html::CastCall& a, const html::CastCall& b) {
    return std::tuple(a.cast_num, a.name) < std::tuple(b.cast_num, b.name);
  });
  return calls;
}

// Contacts keep the order of the snapshot's people, not that of key_roles. Roles are trimmed and
// compared without regard to ASCII case, so " producer " counts as a key role and is shown as
// "producer".
std::vector<html::Contact> key_contacts(const ProjectSnapshot& snapshot) {
  std::vector<html::Contact> contacts;
  for (const auto& [id, person] : snapshot.people) {
    const std::string_view role = text::trim_white_space(person.role);
    const bool key = std::ranges::any_of(key_roles, [&](std::string_view name) {
      return text::equals_ignoring_ascii_case(role, name);
    });
    if (!key) continue;
    contacts.push_back(
        {.name = person.name,
         .role = role,
         .phone = person.phone ? std::string_view(*person.phone) : std::string_view()});
  }
  return contacts;
}

// The day must be among ordered_days of this snapshot, because the search result is dereferenced
// unchecked; export_filtered_call_sheet tests this on the same snapshot beforehand.
std::string page_text(const ProjectSnapshot& snapshot, std::string_view day_id,
                      const html::ui::MapHost& map_host) {
  const OrderedDays days = ordered_days(snapshot);
  const auto at = std::ranges::find(days, day_id, &OrderedDays::value_type::first);
  const ShootDay& day = *at->second;
  const ScenesById scenes = scenes_by_id(snapshot);
  const SceneCast cast = scene_cast(snapshot);
  // Covers every ordered day, and the page below takes the rows at this day's own position: for
  // the third day, at - days.begin() is 2. That relies on schedule() returning its days in the
  // order of days.
  std::vector<xlsx::ScheduleDay> schedule_days = schedule(snapshot, days, scenes, cast);
  const CallSheet* sheet = snapshot.latest_call_sheet(day_id);
  const reports::CallSheetContent content = reports::call_sheet_content(snapshot, day_id);

  // Designated initializers must follow the order in which CallSheetPage declares its members.
  // Without a call sheet the version stays unset and the meals are empty, but the page is still
  // built.
  html::CallSheetPage page{
      .version = sheet != nullptr ? std::optional(sheet->version) : std::nullopt,
      .title = snapshot.project.title,
      .company = snapshot.project.prodco,
      .day = &day,
      .total_days = days.size(),
      .locations = snapshot.shoot_day_locations(day_id),
      .hospital_location = reports::call_sheet_hospital_location(snapshot, day_id),
      .schedule = std::move(schedule_days[static_cast<std::size_t>(at - days.begin())].rows),
      .cast = cast_calls(snapshot, day_id, sheet),
      .crew = crew_rows(snapshot, day, sheet),
      .contacts = key_contacts(snapshot),
      .office = office_contact(snapshot.project),
      .conditions = reports::call_sheet_conditions(
          snapshot, day_id, [](const Time& time) { return reports::twelve_hour_time(time); }),
      .meals = sheet != nullptr ? sheet->meals : std::vector<CallSheetMeal>{},
      .background = content.background,
      .safety_notes = content.safety_notes,
      .department_notes = content.department_notes,
      .map_host = map_host,
  };
  // An active revision whose id is not in the list leaves the label and colour at their defaults.
  if (snapshot.project.active_revision) {
    const auto revision = std::ranges::find(snapshot.revisions, *snapshot.project.active_revision,
                                            &std::pair<std::string, ScriptRevision>::first);
    if (revision != snapshot.revisions.end()) {
      page.revision_label = revision->second.label;
      page.revision_color = revision->second.color;
    }
  }
  return html::call_sheet_html(page);
}

}  // namespace

std::expected<std::string, ProjectExportError> export_call_sheet(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
    const html::ui::MapHost& map_host) {
  // An empty filter still runs the projection, so both entry points share one path and the same
  // errors.
  return export_filtered_call_sheet(snapshot, shoot_day_id, {}, map_host);
}

std::expected<std::string, ProjectExportError> export_filtered_call_sheet(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id,
    const scheduling::ScheduleFilter& filter, const html::ui::MapHost& map_host) {
  const auto projected = scheduling::call_sheet_projection(snapshot, shoot_day_id, filter);
  const auto missing = [&] {
    return std::unexpected(ProjectExportError(ShootDayNotFound{std::string(shoot_day_id)}));
  };
  if (!projected) return missing();
  const OrderedDays days = ordered_days(projected->snapshot());
  // The projection can succeed and yet yield a snapshot without the day, so it is looked up again
  // before page_text relies on it.
  if (std::ranges::find(days, shoot_day_id, &OrderedDays::value_type::first) == days.end()) {
    return missing();
  }
  return page_text(projected->snapshot(), shoot_day_id, map_host);
}

}  // namespace kelvo::exports::project::call_sheet
