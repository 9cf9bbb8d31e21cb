/*
 * Turns the daily values table into one command for the day's actuals, followed by one per shot
 * status row in table order, all addressed to the same shoot day.
 */
#include "store/sample/daily.hpp"

#include "store/sample/ids.hpp"
#include "store/sample/tables.hpp"

namespace kelvo::store::sample {

void append_daily(std::vector<Command>& commands) {
  constexpr std::string_view day_id = "day-1";
  const DailyValues& daily = daily_values();
  DailyActuals actuals{
      .call = daily.call,
      .first_shot = daily.first_shot,
      .meals = {{.start = daily.meal_start, .end = daily.meal_end}},
      .wrap = daily.wrap,
      .notes = daily.notes,
  };
  // The table holds scene numbers while the command wants record ids, so scene_id converts each,
  // as from 1 to scene-1.
  for (const std::string& number : daily.completed_scenes)
    actuals.completed_scene_ids.push_back(scene_id(number));
  commands.emplace_back(
      command::SetDailyActuals{.shoot_day_id = std::string(day_id), .value = std::move(actuals)});
  for (const ShotStatusRow& row : daily.shot_statuses) {
    commands.emplace_back(command::SetDailyShotStatus{
        .shoot_day_id = std::string(day_id), .shot_id = shot_id(row.code), .value = row.status});
  }
}

}  // namespace kelvo::store::sample
