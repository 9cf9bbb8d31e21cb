#include "core/field_capture/dpr_merge.hpp"

#include "core/field_capture/scheduling.hpp"
#include "core/time/date_time_arithmetic.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {
namespace {

constexpr std::int64_t seconds_per_day = 86'400;

// The calendar day after `date`; none past the last representable year.
std::optional<Date> next_day(Date date) {
  const auto moved = add_seconds(PrimitiveDateTime{.date = date}, seconds_per_day);
  return moved ? std::optional(moved->date) : std::nullopt;
}

// Replaces the meal at `slot` (0 or 1), or appends it when the list ends there.
void put_meal(std::vector<CallSheetMeal>& meals, std::size_t slot, const CallSheetMeal& meal) {
  if (meals.size() > slot) {
    meals[slot] = meal;
  } else {
    meals.push_back(meal);
  }
}

}  // namespace

std::string_view to_string(DprPatchError error) {
  switch (error) {
    case DprPatchError::OutsideShootDate:
      return "DPR timestamps must fall on the shoot date or following morning.";
    case DprPatchError::SecondMealWithoutFirst:
      return "Record Meal 1 before Meal 2.";
    case DprPatchError::PushedSceneNotScheduled:
      return "A pushed scene must be scheduled on this shoot day.";
  }
  return "The production report patch could not be applied.";
}

bool within_shoot_window(const DprPatch& patch, Date shoot_date) {
  const std::optional<Date> next_morning = next_day(shoot_date);
  const auto inside = [&](const std::optional<PrimitiveDateTime>& time) {
    return !time || time->date == shoot_date || time->date == next_morning;
  };
  const auto start = [](const std::optional<CallSheetMeal>& meal) {
    return meal ? std::optional(meal->start) : std::nullopt;
  };
  const auto end = [](const std::optional<CallSheetMeal>& meal) {
    return meal ? std::optional(meal->end) : std::nullopt;
  };
  const std::array times = {patch.call,        patch.first_shot,    start(patch.meal_1),
                            end(patch.meal_1), start(patch.meal_2), end(patch.meal_2),
                            patch.wrap};
  return std::all_of(times.begin(), times.end(), inside);
}

std::expected<DailyActuals, DprPatchError> merge_dpr_patch(
    DailyActuals recorded, const DprPatch& patch, std::string_view shoot_day_id, Date shoot_date,
    json::KeyedSpan<Scene> scenes, json::KeyedSpan<StripItem> strips) {
  if (!within_shoot_window(patch, shoot_date)) {
    return std::unexpected(DprPatchError::OutsideShootDate);
  }
  if (patch.call) recorded.call = patch.call;
  if (patch.first_shot) recorded.first_shot = patch.first_shot;
  if (patch.wrap) recorded.wrap = patch.wrap;
  if (patch.meal_1) put_meal(recorded.meals, 0, *patch.meal_1);
  if (patch.meal_2) {
    if (recorded.meals.empty()) return std::unexpected(DprPatchError::SecondMealWithoutFirst);
    put_meal(recorded.meals, 1, *patch.meal_2);
  }
  std::vector<std::string>& pushed = recorded.pushed_scene_ids;
  for (const std::string& scene_id : patch.pushed_scene_ids) {
    if (!scene_is_scheduled(scenes, strips, shoot_day_id, scene_id)) {
      return std::unexpected(DprPatchError::PushedSceneNotScheduled);
    }
    if (std::find(pushed.begin(), pushed.end(), scene_id) == pushed.end()) {
      pushed.push_back(scene_id);
    }
  }
  return recorded;
}

}  // namespace kelvo
