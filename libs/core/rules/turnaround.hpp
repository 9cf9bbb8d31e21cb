// Rest and hour rules of shoot days: turnaround between one day's wrap and
// the next call (separate minimums for cast and crew), meal penalties for a
// work stretch longer than the meal interval, the page load of a day and its
// length. Times are local date-times without offset; minutes between them
// are whole minutes rounded toward zero, with no time-zone shift. Every
// limit is strict: exactly the limit raises nothing.
// Plain values; every function here is pure and safe from any thread.
#pragma once

#include "core/json/codec.hpp"
#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/production/call_sheet.hpp"
#include "core/time/date_time.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace kelvo {

namespace alert {
// Rest between a wrap and the next call shorter than the minimum.
struct Turnaround {
  std::int64_t actual_minutes = 0;  // negative when the call came before the wrap
  std::uint32_t minimum_minutes = 0;
  friend bool operator==(const Turnaround&, const Turnaround&) = default;
};
// A work stretch without a meal longer than the meal interval.
struct MealPenalty {
  std::size_t interval = 0;  // the stretch, from 0: before the first meal, after it, ...
  std::int64_t actual_minutes = 0;
  friend bool operator==(const MealPenalty&, const MealPenalty&) = default;
};
// More script eighths on the day than the target.
struct PageLoad {
  std::uint32_t eighths = 0;
  std::uint32_t target_eighths = 0;
  friend bool operator==(const PageLoad&, const PageLoad&) = default;
};
// A day from call to wrap longer than the target.
struct DayLength {
  std::int64_t actual_minutes = 0;
  std::uint32_t target_minutes = 0;
  friend bool operator==(const DayLength&, const DayLength&) = default;
};
}  // namespace alert

using Alert =
    std::variant<alert::Turnaround, alert::MealPenalty, alert::PageLoad, alert::DayLength>;

enum class TurnaroundRole : std::uint8_t { Cast, Crew };

// One meal break of a day.
struct Meal {
  PrimitiveDateTime start = {};
  PrimitiveDateTime end = {};
  friend bool operator==(const Meal&, const Meal&) = default;
};

// The project's rule set, read from the "schedule_rules" setting; a missing
// key takes its default.
struct ScheduleRules {
  std::uint32_t cast_turnaround_minutes = 720;
  std::uint32_t crew_turnaround_minutes = 600;
  std::uint32_t meal_interval_minutes = 360;  // longest stretch without a meal
  std::uint32_t target_page_eighths = 40;
  std::uint32_t target_day_minutes = 720;

  // A `Turnaround` alert when the rest from `previous_wrap` to `next_call`
  // is shorter than the role's minimum; none otherwise.
  [[nodiscard]] std::optional<Alert> turnaround(TurnaroundRole role,
                                                const PrimitiveDateTime& previous_wrap,
                                                const PrimitiveDateTime& next_call) const;

  // The day's alerts: meal penalties in stretch order, then the page load,
  // then the day length; possibly none. The meals are checked in the order
  // given. None at all when the times are out of order: a meal starting
  // before the previous stretch ended (call or last meal), a meal ending
  // before it starts, or the wrap before the last meal's end.
  [[nodiscard]] std::optional<std::vector<Alert>> shoot_day(const PrimitiveDateTime& call,
                                                            const PrimitiveDateTime& wrap,
                                                            std::span<const Meal> meals,
                                                            std::uint32_t eighths) const;

  friend bool operator==(const ScheduleRules&, const ScheduleRules&) = default;
};

// The meals of `sheet`, one per entry in its order, unchanged; none when
// there is no sheet.
[[nodiscard]] std::vector<Meal> meals_of_call_sheet(const CallSheet* sheet);

}  // namespace kelvo

namespace kelvo::detail {
inline constexpr ScheduleRules default_schedule_rules{};
template <std::uint32_t ScheduleRules::*Member>
constexpr std::uint32_t schedule_rule_default() {
  return default_schedule_rules.*Member;
}
template <std::uint32_t ScheduleRules::*Member>
constexpr auto schedule_rule(std::string_view key) {
  return json::field(key, Member).with_default(&schedule_rule_default<Member>);
}
}  // namespace kelvo::detail

template <>
struct kelvo::json::Describe<kelvo::ScheduleRules> {
  static constexpr std::string_view name = "ScheduleRules";
  static constexpr std::string_view module = "kelvo_core::rules::turnaround";
  static constexpr auto fields = std::tuple{
      kelvo::detail::schedule_rule<&ScheduleRules::cast_turnaround_minutes>(
          "cast_turnaround_minutes"),
      kelvo::detail::schedule_rule<&ScheduleRules::crew_turnaround_minutes>(
          "crew_turnaround_minutes"),
      kelvo::detail::schedule_rule<&ScheduleRules::meal_interval_minutes>("meal_interval_minutes"),
      kelvo::detail::schedule_rule<&ScheduleRules::target_page_eighths>("target_page_eighths"),
      kelvo::detail::schedule_rule<&ScheduleRules::target_day_minutes>("target_day_minutes"),
  };
};

template <>
struct kelvo::json::Describe<kelvo::alert::Turnaround> {
  static constexpr auto fields = std::tuple{
      field("actual_minutes", &alert::Turnaround::actual_minutes)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
      field("minimum_minutes", &alert::Turnaround::minimum_minutes),
  };
};

template <>
struct kelvo::json::Describe<kelvo::alert::MealPenalty> {
  static constexpr auto fields = std::tuple{
      field("interval", &alert::MealPenalty::interval).with_codec<PlainNumberCodec<std::size_t>>(),
      field("actual_minutes", &alert::MealPenalty::actual_minutes)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::alert::PageLoad> {
  static constexpr auto fields = std::tuple{
      field("eighths", &alert::PageLoad::eighths),
      field("target_eighths", &alert::PageLoad::target_eighths),
  };
};

template <>
struct kelvo::json::Describe<kelvo::alert::DayLength> {
  static constexpr auto fields = std::tuple{
      field("actual_minutes", &alert::DayLength::actual_minutes)
          .with_codec<PlainNumberCodec<std::int64_t>>(),
      field("target_minutes", &alert::DayLength::target_minutes),
  };
};

template <>
struct kelvo::json::Describe<kelvo::Alert> {
  static constexpr std::string_view name = "Alert";
  static constexpr std::string_view module = "kelvo_core::rules::turnaround";
  static constexpr auto variants = std::tuple{
      struct_variant<alert::Turnaround>("Turnaround"),
      struct_variant<alert::MealPenalty>("MealPenalty"),
      struct_variant<alert::PageLoad>("PageLoad"),
      struct_variant<alert::DayLength>("DayLength"),
  };
};
