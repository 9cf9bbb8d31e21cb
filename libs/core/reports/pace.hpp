// Timing of a shoot day: the UTC offset in force for it, the working time
// between two local date-times with the meal breaks taken out, and the pace
// of the day's planned shots against the time since the call. All times of
// a day are compared as local date-times in its offset. Pure functions;
// safe from any thread while the snapshot is not changed.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/production/call_sheet_meal.hpp"
#include "core/snapshot/project_snapshot.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::reports {

// Whether the pace figures can be trusted and, when not, why.
#define KELVO_PACE_STATE(X)                                                              \
  X(MissingCall)         /* the day has no general call */                               \
  X(MissingTimeZone)     /* no usable UTC offset for the day */                          \
  X(InvalidObservation)  /* the observation falls outside the years -9999..9999 there */ \
  X(BeforeCall)          /* observed before both the planned and the actual call */      \
  X(NoShots)             /* the day's scenes have no planned shots */                    \
  X(IncompletePlan)      /* a planned shot has no minutes */                             \
  X(MissingCaptureTimes) /* a shot counted as shot has no usable capture time */         \
  X(MissingWrap)         /* a day past its window without a recorded wrap */             \
  X(Tracking)                                                                            \
  X(Finished) /* every planned shot captured, or the recorded wrap reached */
enum class PaceState : std::uint8_t { KELVO_PACE_STATE(KELVO_ENUMERATOR) };

struct ShootDayPace {
  std::string shoot_day_id = {};
  OffsetDateTime observed_at = {};  // as passed in
  PaceState state = PaceState::Tracking;
  std::uint32_t planned_shots = 0;
  std::uint32_t captured_shots = 0;
  std::uint64_t total_planned_minutes = 0;  // setup plus shoot minutes
  std::uint64_t completed_planned_minutes = 0;
  std::optional<std::int64_t> planned_minutes_elapsed = {};
  std::optional<std::int64_t> actual_minutes_elapsed = {};
  std::optional<std::int64_t> minutes_ahead = {};
  std::optional<OffsetDateTime> first_capture = {};  // in the offset it was stored with
  std::optional<OffsetDateTime> last_capture = {};
  friend bool operator==(const ShootDayPace&, const ShootDayPace&) = default;
};

// How far the day has got through its planned shots, observed at
// `observed_at`; `utc_offset_minutes` overrides the location's offset. None
// only when no shoot day has that id; every other doubt is told by `state`.
[[nodiscard]] std::optional<ShootDayPace> shoot_day_pace(
    const ProjectSnapshot& project, std::string_view shoot_day_id,
    const OffsetDateTime& observed_at, std::optional<std::int16_t> utc_offset_minutes);

// The explicit offset when given, else that of the day's first location;
// none without one or when it lies outside UTC-12:00 to UTC+14:00 (an
// explicit value out of range does not fall back to the location).
[[nodiscard]] std::optional<UtcOffset> day_offset(const ProjectSnapshot& project,
                                                  std::string_view shoot_day_id,
                                                  std::optional<std::int16_t> utc_offset_minutes);

// Whole minutes from `from` to `to` minus the union of the meals clipped to
// that span, rounded down; 0 when `to` is not after `from`.
[[nodiscard]] std::int64_t working_minutes(const PrimitiveDateTime& from,
                                           const PrimitiveDateTime& to,
                                           std::span<const CallSheetMeal> meals);

}  // namespace kelvo::reports

template <>
struct kelvo::json::Describe<kelvo::reports::PaceState> {
  static constexpr std::string_view name = "PaceState";
  static constexpr std::string_view module = "kelvo_core::reports::pace";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::reports::PaceState, KELVO_PACE_STATE);
};
#undef KELVO_PACE_STATE

template <>
struct kelvo::json::Describe<kelvo::reports::ShootDayPace> {
  static constexpr std::string_view name = "ShootDayPace";
  static constexpr std::string_view module = "kelvo_core::reports::pace";
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &reports::ShootDayPace::shoot_day_id),
      field("observed_at", &reports::ShootDayPace::observed_at),
      field("state", &reports::ShootDayPace::state),
      field("planned_shots", &reports::ShootDayPace::planned_shots),
      field("captured_shots", &reports::ShootDayPace::captured_shots),
      field("total_planned_minutes", &reports::ShootDayPace::total_planned_minutes),
      field("completed_planned_minutes", &reports::ShootDayPace::completed_planned_minutes),
      field("planned_minutes_elapsed", &reports::ShootDayPace::planned_minutes_elapsed),
      field("actual_minutes_elapsed", &reports::ShootDayPace::actual_minutes_elapsed),
      field("minutes_ahead", &reports::ShootDayPace::minutes_ahead)
          .documented(" Positive is ahead of plan, negative is behind."),
      field("first_capture", &reports::ShootDayPace::first_capture),
      field("last_capture", &reports::ShootDayPace::last_capture),
  };
};
