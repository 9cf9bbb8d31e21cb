// The daily production report of one shoot day, built on demand from a
// snapshot: what the schedule and the latest call sheet planned, what was
// recorded, planned against completed scenes, page eighths and setups, the
// day's meal penalties and one row per scheduled scene. Omitted and missing
// scenes count nowhere. Report values, written but never read.
// Pure functions, safe from any thread.
#pragma once

#include "core/daily/daily_records.hpp"
#include "core/json/codec.hpp"
#include "core/json/record.hpp"
#include "core/production/call_sheet_meal.hpp"
#include "core/reports/daily_scene_row.hpp"
#include "core/reports/meal_penalty.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

struct ProgressCount {
  std::uint32_t scenes = 0;        // distinct scenes
  std::uint64_t page_eighths = 0;  // each scene once
  std::uint32_t setups = 0;        // shots
  friend bool operator==(const ProgressCount&, const ProgressCount&) = default;
};

struct DailyProgress {
  std::string shoot_day_id = {};
  std::uint32_t day_number = 0;
  Date date = {};
  std::optional<Time> scheduled_call = {};
  std::optional<Time> scheduled_wrap = {};
  std::vector<CallSheetMeal> scheduled_meals = {};  // of the latest call sheet
  DailyActuals actuals = {};                        // empty when nothing was recorded
  ProgressCount scheduled = {};
  ProgressCount completed = {};  // includes scenes scheduled on other days
  std::vector<MealPenalty> meal_penalties = {};
  std::optional<Time> scheduled_first_shot = {};
  std::vector<DailySceneRow> scenes = {};
  friend bool operator==(const DailyProgress&, const DailyProgress&) = default;
};

// The report of the first shoot day whose id is `shoot_day_id`; none when
// no shoot day has it. A free function so the snapshot need not know the
// report records.
[[nodiscard]] std::optional<DailyProgress> daily_progress(const ProjectSnapshot& snapshot,
                                                          std::string_view shoot_day_id);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ProgressCount> {
  static constexpr std::string_view name = "ProgressCount";
  static constexpr std::string_view module = "kelvo_core::daily";
  static constexpr auto fields = std::tuple{
      field("scenes", &ProgressCount::scenes),
      field("page_eighths", &ProgressCount::page_eighths)
          .with_codec<PlainNumberCodec<std::uint64_t>>(),
      field("setups", &ProgressCount::setups),
  };
};

template <>
struct kelvo::json::Describe<kelvo::DailyProgress> {
  static constexpr std::string_view name = "DailyProgress";
  static constexpr std::string_view module = "kelvo_core::daily";
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &DailyProgress::shoot_day_id),
      field("day_number", &DailyProgress::day_number),
      field("date", &DailyProgress::date),
      field("scheduled_call", &DailyProgress::scheduled_call),
      field("scheduled_wrap", &DailyProgress::scheduled_wrap),
      field("scheduled_meals", &DailyProgress::scheduled_meals),
      field("actuals", &DailyProgress::actuals),
      field("scheduled", &DailyProgress::scheduled),
      field("completed", &DailyProgress::completed),
      field("meal_penalties", &DailyProgress::meal_penalties),
      field("scheduled_first_shot", &DailyProgress::scheduled_first_shot)
          .with_default()
          .omit_if<&is_none<Time>>("Option::is_none")
          .documented(" Shooting call from the latest call sheet."),
      field("scenes", &DailyProgress::scenes)
          .with_default()
          .omit_if<&is_empty<std::vector<DailySceneRow>>>("Vec::is_empty"),
  };
};
