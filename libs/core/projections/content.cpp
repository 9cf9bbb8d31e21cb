/*
 * Builds what one role, and optionally one recipient, may see of a shoot day. project() looks up
 * the latest call sheet and the day's scenes once, hands them to the helpers, and fills a field
 * only when the role flags admit it, so a withheld field stays at its default. The schedule,
 * contacts and location functions are also callable on their own and do no role check beyond their
 * parameters. Missing sheets, locations or recipients shrink the result instead of failing.
 */
#include "core/projections/content.hpp"

#include "core/text/case_folding.hpp"
#include "core/text/character_class.hpp"
#include "core/text/white_space.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string_view>

namespace kelvo::projection::content {
namespace {

// 840 minutes is 14 hours. The bound is inclusive and applies to the absolute value, so -840 and
// 840 pass and 841 does not.
constexpr std::int16_t max_offset_minutes = 840;

// Department notes under these words never leave the office.
bool is_restricted_key(std::string_view key) {
  static constexpr std::array restricted = {
      std::string_view("cast"),         std::string_view("rates"),
      std::string_view("budget"),       std::string_view("client"),
      std::string_view("billing"),      std::string_view("finance"),
      std::string_view("payroll"),      std::string_view("private"),
      std::string_view("internal"),     std::string_view("accounting"),
      std::string_view("confidential"),
  };
  const auto is_restricted_word = [&](std::string_view word) {
    return std::ranges::any_of(
        restricted, [&](std::string_view r) { return text::equals_ignoring_ascii_case(word, r); });
  };
  // The key is cut into words at each non-alphanumeric character and whole words are compared.
  // "Cast/Hair" is restricted through "Cast", while "Forecast" is a single word and does not match
  // "cast".
  bool found = false;
  std::size_t word_start = 0;
  const auto end_word = [&](std::size_t end) {
    // Adjacent separators, or one at the start, give end == word_start, and that empty word is
    // skipped.
    if (end > word_start && is_restricted_word(key.substr(word_start, end - word_start)))
      found = true;
  };
  for (std::size_t at = 0; at < key.size();) {
    const text::Decoded d = text::decode_at(key, at);
    if (!text::is_alphanumeric(d.character)) {
      end_word(at);
      // The next word begins after the separator: in "client-info" the hyphen at 6 closes [0, 6)
      // and moves the start to 7. Stepping by the decoded length keeps multi-byte characters
      // whole, and the loop needs that length to be nonzero to finish.
      word_start = at + d.length;
    }
    at += d.length;
  }
  // The last word has no separator behind it, so it must be closed here; a key of one word is
  // tested only by this call.
  end_word(key.size());
  return found;
}

// Several keys can match one department, since case and outer white space are ignored, so the
// result is a list in the sheet's own order. A restricted key is refused even to a person whose
// department has exactly that name.
std::vector<std::string> department_notes(const CallSheet& sheet, const Person& person) {
  std::vector<std::string> notes;
  const std::string_view dept = text::trim_white_space(person.dept);
  for (const auto& [key, note] : sheet.department_notes) {
    if (text::equals_ignoring_ascii_case(text::trim_white_space(key), dept) &&
        !is_restricted_key(key)) {
      notes.push_back(note);
    }
  }
  return notes;
}

// An individual crew call on the sheet wins over the day's general call. The general call is used
// only when it is set and the person counts as called by work date; otherwise there is no own
// call.
std::optional<CallTimes> own_call(const ProjectSnapshot& snapshot, DayRef day,
                                  const CallSheet* sheet, RecipientRef recipient) {
  if (sheet != nullptr) {
    const auto found = sheet->crew_calls.find(std::string(recipient.id));
    if (found != sheet->crew_calls.end()) return found->second;
  }
  if (day.day->general_call && access::is_called_by_work_date(snapshot, day, *recipient.person)) {
    return CallTimes{.call = day.day->general_call};
  }
  return std::nullopt;
}

// Order matters: the day's location, then the sheet's second one, then those of the scenes in
// running order. With L1 for the day, L2 on the sheet and scenes at L2, L1 and L3, the result is
// L1, L2, L3.
std::vector<ProjectedLocation> day_locations(const ProjectSnapshot& snapshot, DayRef day,
                                             const CallSheet* sheet,
                                             std::span<const SceneRef> scenes) {
  std::vector<std::string_view> ids;
  if (day.day->location_id) ids.emplace_back(*day.day->location_id);
  if (sheet != nullptr && sheet->second_location_id) ids.emplace_back(*sheet->second_location_id);
  for (const SceneRef& scene : scenes) {
    if (const auto id = snapshot.scene_location_id(scene.id)) ids.push_back(*id);
  }
  std::vector<ProjectedLocation> result;
  std::set<std::string_view> met;
  for (const std::string_view id : ids) {
    // The id is recorded before the lookup, so repeats are skipped whether or not the location
    // exists. An id without a location is dropped silently.
    if (!met.insert(id).second) continue;
    if (const Location* found = json::find_keyed<Location>(snapshot.locations, id))
      result.push_back(location(*found));
  }
  return result;
}

ProjectedSide side(const SceneRef& scene) {
  const ScriptScene& script = scene.scene->script;
  ProjectedSide result{.scene_id = std::string(scene.id),
                       .heading = script.heading,
                       .number = script.number,
                       .eighths = script.length.eighths};
  // Only text and kind are copied, so anything else a script block carries stays out of the side.
  for (const ScriptBlock& block : script.blocks)
    result.blocks.push_back({.text = block.text, .kind = block.kind});
  return result;
}

}  // namespace

ProjectedLocation location(const Location& location) {
  ProjectedLocation result{.name = location.name,
                           .address = location.address,
                           .parking_notes = location.parking_notes,
                           .basecamp = location.basecamp};
  // NaN fails both comparisons and is dropped too.
  if (location.lat && std::fabs(*location.lat) <= 90.0) result.lat = location.lat;
  // Each coordinate is judged alone: a latitude of 95 with a longitude of 10 leaves only the
  // longitude. Readers must not assume that one implies the other.
  if (location.lng && std::fabs(*location.lng) <= 180.0) result.lng = location.lng;
  const auto present = [](const std::optional<std::string>& value) {
    return value && !text::is_blank(*value);
  };
  // A hospital is shown whole or not at all, so a blank phone also withholds the name and address.
  // Hours and drive time are extras whose absence does not matter.
  if (present(location.hospital_name) && present(location.hospital_address) &&
      present(location.hospital_phone)) {
    result.hospital = ProjectedHospital{.name = *location.hospital_name,
                                        .address = *location.hospital_address,
                                        .phone = *location.hospital_phone,
                                        .hours = location.hospital_hours,
                                        .drive_minutes = location.hospital_drive_minutes};
  }
  return result;
}

std::vector<ProjectedContact> contacts(const ProjectSnapshot& snapshot, DayRef day,
                                       bool without_cast_and_clients) {
  const CallSheet* sheet = snapshot.latest_call_sheet(day.id);
  std::vector<ProjectedContact> result;
  for (const auto& [id, person] : snapshot.people) {
    if (!access::is_called(snapshot, day, id, person)) continue;
    if (without_cast_and_clients && access::counts_as_cast_or_client(person)) continue;
    ProjectedContact contact{.name = person.name,
                             .dept = person.dept,
                             .role = person.role,
                             .phone = person.phone,
                             .email = person.email};
    // Only an individual crew call is filled in. Unlike own_call(), there is no fallback to the
    // general call, so a listed person may have no call time.
    if (sheet != nullptr) {
      if (const auto call = sheet->crew_calls.find(id); call != sheet->crew_calls.end())
        contact.call = call->second;
    }
    result.push_back(std::move(contact));
  }
  return result;
}

std::vector<ProjectedScheduleScene> schedule(std::span<const SceneRef> scenes) {
  std::vector<ProjectedScheduleScene> result;
  for (const SceneRef& scene : scenes) {
    result.push_back({.scene_id = std::string(scene.id),
                      .heading = scene.scene->script.heading,
                      .number = scene.scene->script.number,
                      .eighths = scene.scene->script.length.eighths});
  }
  return result;
}

std::vector<ProjectedScheduleDay> schedule_scope(const ProjectSnapshot& snapshot,
                                                 const std::string* unit) {
  std::vector<ProjectedScheduleDay> result;
  for (const auto& [id, day] : snapshot.ordered_shoot_days()) {
    // A null unit means no filter; a given one must match exactly, including case.
    if (unit != nullptr && day->unit != *unit) continue;
    result.push_back({.shoot_day_id = std::string(id),
                      .unit = day->unit,
                      .date = day->date,
                      .day_number = day->day_num,
                      .schedule = schedule(access::scenes(snapshot, DayRef{id, day}))});
  }
  return result;
}

ProjectedDay project(const ProjectSnapshot& snapshot, DayRef day, RolePreset role,
                     std::optional<RecipientRef> recipient, bool main_day) {
  const CallSheet* sheet = snapshot.latest_call_sheet(day.id);
  const std::vector<SceneRef> scenes = access::scenes(snapshot, day);
  const bool producer = role == RolePreset::ProducerUpm;
  const bool head = role == RolePreset::AdDeptHead;
  const bool crew = role == RolePreset::CrewDayScoped;
  const bool cast = role == RolePreset::CastAgentIsolated;
  const bool client = role == RolePreset::ClientAgencyReadOnly;
  const bool office = producer || head || crew;

  ProjectedDay result{.shoot_day_id = std::string(day.id),
                      .unit = day.day->unit,
                      .date = day.day->date,
                      .day_number = day.day->day_num};
  // Without a recipient the personal fields stay empty: own call, cast call, travel and department
  // notes.
  if (office && recipient) result.own_call = own_call(snapshot, day, sheet, *recipient);
  // Stays empty unless the role is cast and a recipient is given. It gates both the cast call and
  // the sides below.
  const std::optional<std::string_view> element =
      cast && recipient ? access::cast_element(snapshot.elements, *recipient->person)
                        : std::nullopt;
  if (element && sheet != nullptr) {
    if (const auto call = sheet->cast_calls.find(std::string(*element));
        call != sheet->cast_calls.end()) {
      result.cast_call = ProjectedCastCall::from(call->second);
    }
  }
  if (cast && recipient)
    result.travel = stored_travel(snapshot.project.settings, recipient->id, day.id);
  // The offset comes from the day's main location alone; the second location and the scenes'
  // locations are not consulted.
  if (office && day.day->location_id) {
    if (const Location* found =
            json::find_keyed<Location>(snapshot.locations, *day.day->location_id);
        found != nullptr && found->utc_offset_minutes &&
        std::abs(static_cast<int>(*found->utc_offset_minutes)) <= max_offset_minutes) {
      result.utc_offset_minutes = found->utc_offset_minutes;
    }
  }
  if (main_day && !cast) {
    // The summary reads the shots, so they may be moved into the result only afterwards. Crew and
    // clients get the progress without the shot list behind it.
    std::vector<ProjectedShot> shots = progress::shots(snapshot, day.id, scenes);
    result.progress = progress::summarize(snapshot, day.id, scenes, shots);
    if (producer || head) result.shots = std::move(shots);
  }
  if (!cast) result.general_call = day.day->general_call;
  if (!cast && !client) result.estimated_wrap = day.day->est_wrap;
  if (office) result.locations = day_locations(snapshot, day, sheet, scenes);
  // The last argument is true for a department head, which leaves cast and clients out; a producer
  // gets them too.
  if (producer || head) result.contacts = contacts(snapshot, day, head);
  if ((head || crew) && recipient && sheet != nullptr)
    result.department_notes = department_notes(*sheet, *recipient->person);
  if (office) result.schedule = schedule(scenes);
  if (main_day && !client) {
    for (const SceneRef& scene : scenes) {
      // Cast see just the scenes tagged with their own element, so a cast recipient without an
      // element gets no sides. The office roles get all scenes of the day.
      if (cast && !(element && access::has_tag(snapshot, scene.id, *element))) continue;
      result.sides.push_back(side(scene));
    }
  }
  if (main_day && (producer || head)) result.plans = plans::for_scenes(snapshot, scenes);
  return result;
}

}  // namespace kelvo::projection::content
