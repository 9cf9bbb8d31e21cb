/*
 * Turns each row of the day plan into a shoot day followed by one strip per entry of its scene
 * list. An entry is either a scene or a company move, and a move's label is found by searching the
 * same list in both directions. Places are looked up in two steps through `SceneSites`, from scene
 * number to location id and from there to a name. A place that cannot be found becomes an empty
 * string in the output and does not stop the schedule.
 */
#include "store/sample/schedule.hpp"

#include "store/sample/call_sheets.hpp"
#include "store/sample/ids.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace kelvo::store::sample {
namespace {

constexpr std::uint32_t move_minutes = 45;

// Whatever is not the move entry counts as a scene, even text without a scene number, such as
// "bogus".
bool is_scene(const std::string& entry) { return entry != company_move_entry; }

// The location id of a scene entry; empty for one that names no scene.
std::string location_of(const SceneSites& sites, const std::string& entry) {
  const auto number = scene_number(entry);
  return number ? sites.location_id(*number) : std::string();
}

std::string name_of(const SceneSites& sites, const std::string* entry) {
  return entry ? sites.name(location_of(sites, *entry)) : std::string();
}

// The label of the move at `at`: from the last scene before it (the day's
// first scene when none precedes) to the first scene after it.
std::string move_label(const SceneSites& sites, const std::vector<std::string>& entries,
                       std::size_t at) {
  // Starts at the entry just before `at` and walks back. With 5 entries and `at` 3, `rbegin() + 2`
  // is entry 2; with `at` 0 the search starts at `rend()` and finds nothing.
  const auto before =
      std::find_if(entries.rbegin() + static_cast<std::ptrdiff_t>(entries.size() - at),
                   entries.rend(), is_scene);
  const auto first = std::find_if(entries.begin(), entries.end(), is_scene);
  // `at` is a valid index, so the start is at most `end()`. Neighbouring moves are skipped, as
  // they are no scenes.
  const auto after =
      std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(at) + 1, entries.end(), is_scene);
  // Points into `entries`; null, for a day without scenes, gives an empty name.
  const std::string* from = before != entries.rend() ? &*before
                            : first != entries.end() ? &*first
                                                     : nullptr;
  const std::string* to = after != entries.end() ? &*after : nullptr;
  return fmt::format("Company move: {} to {}", name_of(sites, from), name_of(sites, to));
}

}  // namespace

std::string weather_text(const DayPlanRow& day) {
  return fmt::format("{}°F / {}°F · {}, wind {} mph", day.high_f, day.low_f, day.conditions,
                     day.wind_mph);
}

void append_schedule(std::vector<Command>& commands, std::span<const DayPlanRow> plan,
                     const SceneSites& sites) {
  for (std::size_t d = 0; d < plan.size(); ++d) {
    const DayPlanRow& row = plan[d];
    // Id and number come from the row's place in the plan, not from its `day_num`.
    const std::string day_id = fmt::format("day-{}", d + 1);
    const std::vector<std::string> entries = list_entries(row.scenes);
    const auto first_scene = std::find_if(entries.begin(), entries.end(), is_scene);
    commands.emplace_back(command::SetShootDay{
        .id = day_id,
        .value = ShootDay{
            .day_num = static_cast<std::uint32_t>(d + 1),
            .date = row.date,
            .general_call = row.general_call,
            .est_wrap = row.est_wrap,
            .location_id =
                first_scene != entries.end() ? location_of(sites, *first_scene) : std::string(),
            .weather = json::Value::Object{{"weather", weather_text(row)}},
            .unit = "Main",
        }});
    // Restarts each day; the day number in the id keeps "strip-move-1-1" and "strip-move-2-1"
    // apart.
    std::uint32_t moves = 0;
    for (std::size_t p = 0; p < entries.size(); ++p) {
      const StripItem strip{
          .day_id = day_id,
          .position = static_cast<std::uint32_t>(p),
          .kind = is_scene(entries[p])
                      ? StripKind{strip_kind::Scene{.scene_id = scene_id(entries[p])}}
                      : StripKind{strip_kind::Banner{.label = move_label(sites, entries, p),
                                                     .duration_minutes = move_minutes}},
      };
      // A scene strip's id carries no day, so a scene may be listed only once in the whole plan.
      const std::string id = is_scene(entries[p]) ? "strip-" + entries[p]
                                                  : fmt::format("strip-move-{}-{}", d + 1, ++moves);
      commands.emplace_back(command::SetStrip{.id = id, .value = strip});
    }
  }
}

}  // namespace kelvo::store::sample
