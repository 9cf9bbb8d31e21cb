// The fixed clock of the sample call sheets: how a shoot day of the day plan
// runs scene by scene from one hour after call, when its meal falls, and the
// call, wrap, pickup, make-up and on-set times it gives performers,
// background and crew. Everything is derived from the day plan and the
// scenes' estimates, so every installation gets the same sheets.
// Pure functions, safe from any thread; nothing here fails on dates inside
// the representable years, which the sample's all are.
#pragma once

#include "core/commands/command.hpp"
#include "core/production/call_sheet.hpp"
#include "core/production/call_times.hpp"
#include "core/time/date_time.hpp"
#include "store/sample/content.hpp"
#include "store/sample/tables.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {

// The scene number a day-plan entry names: an unsigned decimal number with
// an optional leading "+", from 1 to 88; none for anything else ("|", "+",
// "-3", "89").
[[nodiscard]] std::optional<std::uint32_t> scene_number(std::string_view entry);

// One scene of a day as the clock runs it; `token` is the entry as written.
struct ClockEntry {
  std::string token = {};
  PrimitiveDateTime start = {};
  PrimitiveDateTime end = {};
  friend bool operator==(const ClockEntry&, const ClockEntry&) = default;
};

struct DayClock {
  PrimitiveDateTime meal_start = {};  // call + 5 h 30 min, listed even when no scene waits for it
  PrimitiveDateTime meal_end = {};
  std::vector<ClockEntry> entries = {};
};

// Runs `day` from call + 1 h: a company move adds 45 minutes; the first
// scene to start at or after the meal start waits 30 minutes, once; each
// scene lasts its estimate (`estimates[n - 1]` for scene n, 0 for an entry
// that names no scene or lies beyond `estimates`).
[[nodiscard]] DayClock day_clock(const DayPlanRow& day, std::span<const std::uint32_t> estimates);

enum class Performer : std::uint8_t {
  Adult,  // wraps 30 minutes after the last scene
  Minor,  // wraps 15 minutes after the last scene
};

// The call of a performer playing the scenes of `scene_list` (numbers
// separated by spaces, matched as whole words); none when none of them plays
// that day. Called an hour before the first scene, never before general call
// and never past the shoot date (23:30 instead); picked up 30 minutes before
// the call when `cast_number` is below 13; wrapped after the last scene, never
// after the day's wrap.
[[nodiscard]] std::optional<CastCallTimes> cast_call(const DayPlanRow& day, const DayClock& clock,
                                                     std::string_view scene_list,
                                                     std::uint32_t cast_number,
                                                     Performer performer);

// The call of background playing the scenes of `scene_list`: 90 minutes
// before the first scene, never before general call, wrapped at the day's
// wrap; none when none of them plays that day.
[[nodiscard]] std::optional<CastCallTimes> background_call(const DayPlanRow& day,
                                                           const DayClock& clock,
                                                           std::string_view scene_list);

// Camera, grip and electric, and hair and make-up come 30 minutes before
// general call; every other department at general call. All wrap at the
// day's wrap.
[[nodiscard]] CallTimes crew_call(const DayPlanRow& day, std::string_view department);

// The first shot: one hour after general call, as a time of day.
[[nodiscard]] Time first_shot(const DayPlanRow& day);

// The location of the first scene whose location differs from the day's
// first scene's; `location_of(n)` gives scene n's location id. None when the
// day has no scenes or all share one location. An entry that names no scene
// counts as the empty location.
template <class LocationOf>
[[nodiscard]] std::optional<std::string> second_location(const DayClock& clock,
                                                         LocationOf location_of) {
  const auto location = [&](const ClockEntry& entry) -> std::string {
    const auto number = scene_number(entry.token);
    return number ? std::string(location_of(*number)) : std::string();
  };
  if (clock.entries.empty()) return std::nullopt;
  const std::string first = location(clock.entries.front());
  for (const ClockEntry& entry : clock.entries) {
    std::string other = location(entry);
    if (other != first) return other;
  }
  return std::nullopt;
}

// The tables the sheets are made from.
struct CallSheetSources {
  std::span<const DayPlanRow> plan;
  std::span<const SceneExtra> extras;
  std::span<const CastRow> cast;
  std::span<const BreakdownRow> elements;
  std::span<const CrewRow> crew;
  const CallSheetNotes& notes;
};

// The department notes of shoot day `day_num`, by department.
[[nodiscard]] std::map<std::string, std::string> department_notes(const CallSheetNotes& notes,
                                                                  std::uint32_t day_num);

// The sheet of the day-plan row `day` (from 0), every field filled: the
// day's weather and meal, the calls of the performers, background and crew
// who work that day, the safety sentence when a safety element plays, the
// background sentence on the tenth day, the second location and the first
// shot.
[[nodiscard]] CallSheet call_sheet(const CallSheetSources& sources, std::size_t day);

// Per day, in order, a SetCallSheet "call-sheet-<n>", version 1.
void append_call_sheets(std::vector<Command>& commands, const CallSheetSources& sources);

}  // namespace kelvo::store::sample
