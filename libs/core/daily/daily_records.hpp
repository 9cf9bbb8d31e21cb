// What actually happened on the shoot days: per day the recorded call, first
// shot, meals, wrap, completed and pushed scenes and notes; per day and shot
// the shot's status, its capture instant and its elapsed seconds.
//
// Maps are keyed by shoot-day id, then shot id, in ascending byte order. A
// capture instant or elapsed seconds exist for a shot on a day only while its
// status there is Shot; the command executor keeps that rule, these records
// hold whatever they are given.
// Plain values; every function here is pure and safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/production/call_sheet_meal.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

#define KELVO_DAILY_SHOT_STATUS(X)          \
  X(Pending) /* not yet shot */             \
  X(Shot)    /* filmed on that shoot day */ \
  X(Carried) /* carried over */             \
  X(Dropped)
enum class DailyShotStatus : std::uint8_t { KELVO_DAILY_SHOT_STATUS(KELVO_ENUMERATOR) };

struct DailyActuals {
  std::optional<PrimitiveDateTime> call = {};
  std::optional<PrimitiveDateTime> first_shot = {};
  std::vector<CallSheetMeal> meals = {};
  std::optional<PrimitiveDateTime> wrap = {};
  std::vector<std::string> completed_scene_ids = {};
  std::vector<std::string> pushed_scene_ids = {};
  std::string notes = {};
  friend bool operator==(const DailyActuals&, const DailyActuals&) = default;
};

template <class T>
using PerDayShot = std::map<std::string, std::map<std::string, T>>;

struct DailyRecords {
  std::map<std::string, DailyActuals> actuals = {};
  PerDayShot<DailyShotStatus> shot_statuses = {};
  // Equal when they name the same moments, whatever the offsets.
  PerDayShot<OffsetDateTime> shot_captures = {};
  PerDayShot<std::uint32_t> shot_elapsed_seconds = {};

  // The capture stored for this day and shot, and nothing else.
  [[nodiscard]] std::optional<OffsetDateTime> stored_shot_capture(std::string_view shoot_day_id,
                                                                  std::string_view shot_id) const;

  // The capture to use for this shot on this day: the stored one; else
  // `fallback` (the time kept on the shot itself) unless another day marks
  // the shot Shot and stores no capture there or the fallback's own moment,
  // which then claims the fallback. The status on this day is not consulted.
  [[nodiscard]] std::optional<OffsetDateTime> shot_capture(
      std::string_view shoot_day_id, std::string_view shot_id,
      const std::optional<OffsetDateTime>& fallback) const;

  friend bool operator==(const DailyRecords&, const DailyRecords&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::DailyShotStatus> {
  static constexpr std::string_view name = "DailyShotStatus";
  static constexpr std::string_view module = "kelvo_core::daily";
  static constexpr auto variants =
      KELVO_ENUM_NAMES(kelvo::DailyShotStatus, KELVO_DAILY_SHOT_STATUS);
};
#undef KELVO_DAILY_SHOT_STATUS

template <>
struct kelvo::json::Describe<kelvo::DailyActuals> {
  static constexpr std::string_view name = "DailyActuals";
  static constexpr std::string_view module = "kelvo_core::daily";
  static constexpr auto fields = std::tuple{
      field("call", &DailyActuals::call),
      field("first_shot", &DailyActuals::first_shot),
      field("meals", &DailyActuals::meals),
      field("wrap", &DailyActuals::wrap),
      field("completed_scene_ids", &DailyActuals::completed_scene_ids)
          .documented(
              " Scenes the production marks complete, including scenes without a shot list."),
      field("pushed_scene_ids", &DailyActuals::pushed_scene_ids)
          .with_default()
          .omit_if<&is_empty<std::vector<std::string>>>("Vec::is_empty"),
      field("notes", &DailyActuals::notes).with_default(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::DailyRecords> {
  static constexpr std::string_view name = "DailyRecords";
  static constexpr std::string_view module = "kelvo_core::daily";
  static constexpr auto fields = std::tuple{
      field("actuals", &DailyRecords::actuals),
      field("shot_statuses", &DailyRecords::shot_statuses),
      field("shot_captures", &DailyRecords::shot_captures)
          .with_default()
          .omit_if<&is_empty<PerDayShot<OffsetDateTime>>>("BTreeMap::is_empty"),
      field("shot_elapsed_seconds", &DailyRecords::shot_elapsed_seconds)
          .with_default()
          .omit_if<&is_empty<PerDayShot<std::uint32_t>>>("BTreeMap::is_empty"),
  };
};
