// What the field reports: a patch of one shoot day's production report (the
// actual call, first shot, up to two meals, pushed scenes and wrap), and the
// GPS position, compass heading and moment of a location-scout photo. Both
// refuse keys they do not know, so a phone on a newer format is told rather
// than silently losing what it sent.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/production/call_sheet_meal.hpp"
#include "core/time/date_time.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// None: the patch says nothing about that value.
struct DprPatch {
  std::optional<PrimitiveDateTime> call = {};
  std::optional<PrimitiveDateTime> first_shot = {};
  std::optional<CallSheetMeal> meal_1 = {};
  std::optional<CallSheetMeal> meal_2 = {};
  std::vector<std::string> pushed_scene_ids = {};  // appended, never removed
  std::optional<PrimitiveDateTime> wrap = {};
  friend bool operator==(const DprPatch&, const DprPatch&) = default;
};

struct ScoutPhoto {
  double latitude = 0;         // degrees, -90..90
  double longitude = 0;        // degrees, -180..180
  double compass_heading = 0;  // degrees, 0 up to but excluding 360
  OffsetDateTime captured_at = {};
  friend bool operator==(const ScoutPhoto&, const ScoutPhoto&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::DprPatch> {
  static constexpr std::string_view name = "DprPatch";
  static constexpr std::string_view module = "kelvo_core::field_capture";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("call", &DprPatch::call),
      field("first_shot", &DprPatch::first_shot),
      field("meal_1", &DprPatch::meal_1),
      field("meal_2", &DprPatch::meal_2),
      field("pushed_scene_ids", &DprPatch::pushed_scene_ids).with_default(),
      field("wrap", &DprPatch::wrap),
  };
};

template <>
struct kelvo::json::Describe<kelvo::ScoutPhoto> {
  static constexpr std::string_view name = "ScoutPhoto";
  static constexpr std::string_view module = "kelvo_core::field_capture";
  static constexpr bool deny_unknown_fields = true;
  static constexpr auto fields = std::tuple{
      field("latitude", &ScoutPhoto::latitude),
      field("longitude", &ScoutPhoto::longitude),
      field("compass_heading", &ScoutPhoto::compass_heading),
      field("captured_at", &ScoutPhoto::captured_at),
  };
};
