// The times and conditions of a call sheet: a crew member's call and wrap, a
// performer's call, wrap, pickup, hair and makeup and on-set times, and the
// day's weather line (meal breaks are CallSheetMeal). The records check
// nothing; a call sheet carrying them is checked when it is sent.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/production/call_sheet_meal.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

// None: the shoot day's general call, or its estimated wrap, applies.
struct CallTimes {
  std::optional<Time> call = {};
  std::optional<Time> wrap = {};
  friend bool operator==(const CallTimes&, const CallTimes&) = default;
};

struct CastCallTimes {
  std::optional<Time> call = {};
  std::optional<Time> wrap = {};
  std::optional<Time> pickup = {};
  std::optional<Time> makeup = {};
  std::optional<Time> on_set = {};
  friend bool operator==(const CastCallTimes&, const CastCallTimes&) = default;
};

// When the performer starts: `call`, else the first of pickup, makeup, on_set.
[[nodiscard]] inline std::optional<Time> cast_start(const CastCallTimes& times) {
  return times.call     ? times.call
         : times.pickup ? times.pickup
         : times.makeup ? times.makeup
                        : times.on_set;
}

struct CallSheetWeather {
  std::string conditions = {};              // may be empty; documents then leave it out
  std::optional<std::int16_t> high_f = {};  // whole degrees Fahrenheit
  std::optional<std::int16_t> low_f = {};
  std::optional<std::uint16_t> wind_mph = {};
  friend bool operator==(const CallSheetWeather&, const CallSheetWeather&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::CallTimes> {
  static constexpr std::string_view name = "CallTimes";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("call", &CallTimes::call),
      field("wrap", &CallTimes::wrap),
  };
};

template <>
struct kelvo::json::Describe<kelvo::CastCallTimes> {
  static constexpr std::string_view name = "CastCallTimes";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("call", &CastCallTimes::call),     field("wrap", &CastCallTimes::wrap),
      field("pickup", &CastCallTimes::pickup), field("makeup", &CastCallTimes::makeup),
      field("on_set", &CastCallTimes::on_set),
  };
};

template <>
struct kelvo::json::Describe<kelvo::CallSheetWeather> {
  static constexpr std::string_view name = "CallSheetWeather";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("conditions", &CallSheetWeather::conditions),
      field("high_f", &CallSheetWeather::high_f),
      field("low_f", &CallSheetWeather::low_f),
      field("wind_mph", &CallSheetWeather::wind_mph),
  };
};
