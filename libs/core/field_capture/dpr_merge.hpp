// Merging a field patch of a day's production report into the actuals the
// day has recorded. The result is what the store sets as the day's actuals,
// after the usual checks of that command (call, meals and wrap in order).
// Pure: safe from any thread.
#pragma once

#include "core/daily/daily_records.hpp"
#include "core/field_capture/dpr_patch.hpp"
#include "core/json/codec.hpp"
#include "core/model/scene.hpp"
#include "core/model/strip.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <expected>
#include <string_view>

namespace kelvo {

enum class DprPatchError : std::uint8_t {
  OutsideShootDate,         // a time is neither on the shoot date nor the next morning
  SecondMealWithoutFirst,   // meal 2 given while no first meal is recorded or given
  PushedSceneNotScheduled,  // a pushed scene is not on this day's stripboard
};

// The sentence shown for the error.
[[nodiscard]] std::string_view to_string(DprPatchError error);

// True when every time the patch carries falls on `shoot_date` or the day
// after it (a wrap past midnight).
[[nodiscard]] bool within_shoot_window(const DprPatch& patch, Date shoot_date);

// `recorded` (the empty actuals for a day without any) with the patch of
// shoot day `shoot_day_id` on `shoot_date` applied: given times replace
// recorded ones, meal 1 and meal 2 replace or become the first and second
// meal, and pushed scenes, each scheduled on the day by `scenes` and
// `strips`, are appended once each. Completed scenes and notes stay.
// Checks, in this order, before anything is kept: the shoot window, meal 2
// without a first meal, then each pushed scene.
[[nodiscard]] std::expected<DailyActuals, DprPatchError> merge_dpr_patch(
    DailyActuals recorded, const DprPatch& patch, std::string_view shoot_day_id, Date shoot_date,
    json::KeyedSpan<Scene> scenes, json::KeyedSpan<StripItem> strips);

}  // namespace kelvo
