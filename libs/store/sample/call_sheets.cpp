/*
 * Turns the day plan into call sheets by first running a day's scenes along a clock and then
 * reading everyone's times off it. day_clock lays the scenes end to end, with moves and one meal
 * break; cast_call and background_call look up the first and last scene a performer plays;
 * call_sheet gathers the results with notes and weather. Calculations keep the date with the time,
 * so that nights crossing midnight compare correctly, and the date is dropped only when a call
 * time is stored. No state is kept between calls, but the clock must be built before the calls
 * that read it.
 */
#include "store/sample/call_sheets.hpp"

#include "core/time/date_time_arithmetic.hpp"
#include "store/sample/breakdown.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>

namespace kelvo::store::sample {
namespace {

// Upper bound of what scene_number accepts; a larger number in the plan is treated as naming no
// scene and gets no time.
constexpr std::uint32_t highest_scene = 88;
constexpr std::int64_t minute = 60;
constexpr std::int64_t hour = 60 * minute;
constexpr std::int64_t first_shot_after_call = hour;
// All durations here are in seconds. A call at 18:30 puts the meal at 00:00 the next day.
constexpr std::int64_t meal_after_call = 5 * hour + 30 * minute;
constexpr std::int64_t meal_length = 30 * minute;
constexpr std::int64_t company_move = 45 * minute;
constexpr std::int64_t cast_call_before_scene = hour;
constexpr std::int64_t background_call_before_scene = 90 * minute;
constexpr std::int64_t adult_wrap_after_scene = 30 * minute;
constexpr std::int64_t minor_wrap_after_scene = 15 * minute;
constexpr std::int64_t pickup_before_call = 30 * minute;
constexpr std::int64_t cast_makeup_after_call = 15 * minute;
constexpr std::int64_t background_makeup_after_call = 30 * minute;
constexpr std::int64_t early_crew_before_call = 30 * minute;
// The first number that gets no pickup: 12 has one, 13 does not.
constexpr std::uint32_t lowest_number_without_pickup = 13;
constexpr std::array minor_cast_numbers{12u, 25u};  // wrap early: child labour rules
constexpr std::uint32_t background_day = 10;        // the crew plays background on the wharf
constexpr std::string_view background_category = "Background";
constexpr std::string_view safety_category = "Safety";

// The sample's dates lie far inside the representable years.
PrimitiveDateTime later(const PrimitiveDateTime& value, std::int64_t seconds) {
  const auto moved = add_seconds(value, seconds);
  // Checked in debug builds only; with NDEBUG a step outside the representable range returns the
  // value unmoved.
  assert(moved);
  return moved.value_or(value);
}

// A time of day moved by `seconds`, wrapping at midnight.
Time shifted(Time time, std::int64_t seconds) {
  // The date is the type's default and is thrown away, so 00:15 less 30 minutes gives 23:45 with
  // no sign that the day changed.
  return later(PrimitiveDateTime{.time = time}, seconds).time;
}

PrimitiveDateTime general_call(const DayPlanRow& day) {
  return {.date = day.date, .time = day.general_call};
}

// A wrap earlier than the call is the next morning's.
PrimitiveDateTime day_wrap(const DayPlanRow& day) {
  const PrimitiveDateTime same_day{.date = day.date, .time = day.est_wrap};
  // With a call at 18:30, a wrap of 06:00 lands on the next date. A wrap equal to the call stays
  // on the same date, because the comparison is strict.
  return day.est_wrap < day.general_call ? later(same_day, 24 * hour) : same_day;
}

// The entries whose token is one of the words of `scene_list`.
struct Played {
  // Both pointers are set or both are null. They point into the clock's entries, so they hold only
  // while that clock lives and its entries are not changed.
  const ClockEntry* first = nullptr;
  const ClockEntry* last = nullptr;
};

// Compares whole tokens, so a list of "10 4" does not match an entry "1". First and last follow
// the order of the day, not the order of the list.
Played played(const DayClock& clock, std::string_view scene_list) {
  const auto scenes = list_entries(scene_list);
  const auto plays = [&](const ClockEntry& entry) {
    return std::find(scenes.begin(), scenes.end(), entry.token) != scenes.end();
  };
  const auto first = std::find_if(clock.entries.begin(), clock.entries.end(), plays);
  if (first == clock.entries.end()) return {};
  // Needs no check against rend(): the forward search has already found at least one match.
  const auto last = std::find_if(clock.entries.rbegin(), clock.entries.rend(), plays);
  return {.first = &*first, .last = &*last};
}

}  // namespace

std::optional<std::uint32_t> scene_number(std::string_view entry) {
  // std::from_chars rejects a plus sign, so one is dropped by hand. Only one goes: "++1" becomes
  // "+1" and fails below.
  if (entry.starts_with('+')) entry.remove_prefix(1);
  if (entry.empty()) return std::nullopt;
  std::uint32_t number = 0;
  const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), number);
  // Both tests are needed: "1a" parses as 1 but stops before the end, while 99999999999 consumes
  // every digit and reports a range error.
  if (error != std::errc{} || end != entry.data() + entry.size()) return std::nullopt;
  if (number < 1 || number > highest_scene) return std::nullopt;
  return number;
}

DayClock day_clock(const DayPlanRow& day, std::span<const std::uint32_t> estimates) {
  DayClock clock;
  clock.meal_start = later(general_call(day), meal_after_call);
  clock.meal_end = later(clock.meal_start, meal_length);
  // Runs ahead through the loop as the time the next scene may start.
  PrimitiveDateTime now = later(general_call(day), first_shot_after_call);
  bool meal_taken = false;
  for (std::string& token : list_entries(day.scenes)) {
    // Skips the meal check, so a move never takes the break itself. With the meal due at 11:00 and
    // a scene ending at 11:20, the move leads to 12:05 and the next scene then waits until 12:35.
    if (token == company_move_entry) {
      now = later(now, company_move);
      continue;
    }
    // Tested before a scene starts, so a scene already running when the meal falls due is not cut
    // short. The break delays the scenes from the current time; the listed meal_start and meal_end
    // stay where they are.
    if (!meal_taken && now >= clock.meal_start) {
      now = later(now, meal_length);
      meal_taken = true;
    }
    const auto number = scene_number(token);
    // scene_number never returns 0, so the subtraction cannot wrap. An entry without an estimate
    // is still recorded, with equal start and end.
    const std::uint32_t minutes =
        number && *number <= estimates.size() ? estimates[*number - 1] : 0;
    const PrimitiveDateTime end = later(now, minutes * minute);
    // Moves the token out, which is why scene_number reads it first.
    clock.entries.push_back({.token = std::move(token), .start = now, .end = end});
    now = end;
  }
  return clock;
}

std::optional<CastCallTimes> cast_call(const DayPlanRow& day, const DayClock& clock,
                                       std::string_view scene_list, std::uint32_t cast_number,
                                       Performer performer) {
  const Played scenes = played(clock, scene_list);
  if (!scenes.first) return std::nullopt;
  const std::int64_t lead =
      performer == Performer::Minor ? minor_wrap_after_scene : adult_wrap_after_scene;
  // The general call wins when the first scene is close to it: for a scene at 19:30 and a general
  // call of 18:30, both give 18:30.
  PrimitiveDateTime call =
      std::max(general_call(day), later(scenes.first->start, -cast_call_before_scene));
  // Call times never leave the shoot date.
  if (call.date > day.date) call = {.date = day.date, .time = *Time::from_hms_nano(23, 30, 0, 0)};
  // Compares full date-times; by time of day alone, a wrap at 06:00 the next morning would wrongly
  // beat 23:35 the evening before.
  const PrimitiveDateTime wrap = std::min(later(scenes.last->end, lead), day_wrap(day));
  // Dates end here, so on_set may read earlier than call, as in 01:45 after a 23:30 call.
  CastCallTimes times{
      .call = call.time,
      .wrap = wrap.time,
      .makeup = later(call, cast_makeup_after_call).time,
      .on_set = scenes.first->start.time,
  };
  if (cast_number < lowest_number_without_pickup)
    times.pickup = later(call, -pickup_before_call).time;
  return times;
}

std::optional<CastCallTimes> background_call(const DayPlanRow& day, const DayClock& clock,
                                             std::string_view scene_list) {
  const Played scenes = played(clock, scene_list);
  if (!scenes.first) return std::nullopt;
  // A first scene at 00:40 gives a call of 23:10 on the evening before. The wrap does not depend
  // on the last scene played.
  const PrimitiveDateTime call =
      std::max(general_call(day), later(scenes.first->start, -background_call_before_scene));
  return CastCallTimes{
      .call = call.time,
      .wrap = day.est_wrap,
      .makeup = later(call, background_makeup_after_call).time,
      .on_set = scenes.first->start.time,
  };
}

CallTimes crew_call(const DayPlanRow& day, std::string_view department) {
  const bool early = department == "Camera" || department == "Grip and electric" ||
                     department == "Hair and makeup";
  return {.call = early ? shifted(day.general_call, -early_crew_before_call) : day.general_call,
          .wrap = day.est_wrap};
}

Time first_shot(const DayPlanRow& day) { return shifted(day.general_call, first_shot_after_call); }

std::map<std::string, std::string> department_notes(const CallSheetNotes& notes,
                                                    std::uint32_t day_num) {
  std::map<std::string, std::string> out;
  // Both ends of the range are included. If two rows for one department cover the same day,
  // emplace keeps the first.
  for (const DepartmentNoteRow& row : notes.department_notes)
    if (row.first_day <= day_num && day_num <= row.last_day) out.emplace(row.department, row.note);
  return out;
}

CallSheet call_sheet(const CallSheetSources& sources, std::size_t day) {
  const DayPlanRow& row = sources.plan[day];
  // The number comes from the row's position, not from its day_num field, and `day` must be below
  // the size of the plan.
  const auto day_num = static_cast<std::uint32_t>(day + 1);
  std::vector<std::uint32_t> estimates;
  // Position stands for the scene: element 0 is the estimate of scene 1, which is how day_clock
  // indexes it.
  for (const SceneExtra& extra : sources.extras) estimates.push_back(extra.estimate);
  const DayClock clock = day_clock(row, estimates);

  CallSheet sheet{
      .shoot_day_id = fmt::format("day-{}", day_num),
      .version = 1,
      .department_notes = department_notes(sources.notes, day_num),
      .weather = CallSheetWeather{.conditions = row.conditions,
                                  .high_f = row.high_f,
                                  .low_f = row.low_f,
                                  .wind_mph = row.wind_mph},
      .background = day_num == background_day ? sources.notes.background : std::string(),
      .meals = {{.start = clock.meal_start, .end = clock.meal_end}},
      .first_shot = first_shot(row),
  };
  for (const CastRow& member : sources.cast) {
    const bool minor = std::find(minor_cast_numbers.begin(), minor_cast_numbers.end(),
                                 member.cast_num) != minor_cast_numbers.end();
    // Empty when the member plays nothing that day, in which case the sheet has no entry for them
    // at all.
    auto times = cast_call(row, clock, member.scenes, member.cast_num,
                           minor ? Performer::Minor : Performer::Adult);
    if (times) sheet.cast_calls.emplace(member.element_id, *times);
  }
  for (const BreakdownRow& element : sources.elements) {
    if (element.category != background_category) continue;
    auto times = background_call(row, clock, element.scenes);
    if (times) sheet.background_calls.emplace(element.element_id, *times);
  }
  for (const CrewRow& member : sources.crew) {
    // An empty list of work days means every day.
    const bool working = member.work_days.empty() ||
                         std::find(member.work_days.begin(), member.work_days.end(), day_num) !=
                             member.work_days.end();
    if (working) sheet.crew_calls.emplace(member.person_id, crew_call(row, member.department));
  }
  const bool safety_plays = std::any_of(
      sources.elements.begin(), sources.elements.end(), [&](const BreakdownRow& element) {
        return element.category == safety_category &&
               std::any_of(clock.entries.begin(), clock.entries.end(),
                           [&](const ClockEntry& e) { return in_scene(element.scenes, e.token); });
      });
  if (safety_plays) sheet.safety_note = sources.notes.safety_note;
  // A scene without extras counts as being at the empty location, the same as an entry that names
  // no scene.
  sheet.second_location_id = second_location(clock, [&](std::uint32_t scene) -> std::string {
    const SceneExtra* extra = extra_of(sources.extras, scene);
    return extra ? extra->location_id : std::string();
  });
  return sheet;
}

void append_call_sheets(std::vector<Command>& commands, const CallSheetSources& sources) {
  for (std::size_t day = 0; day < sources.plan.size(); ++day) {
    commands.emplace_back(command::SetCallSheet{.id = fmt::format("call-sheet-{}", day + 1),
                                                .value = call_sheet(sources, day)});
  }
}

}  // namespace kelvo::store::sample
