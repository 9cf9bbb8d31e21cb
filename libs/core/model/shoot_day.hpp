// A scheduled shooting day: number, date, general call, estimated wrap,
// location, free-form weather and the unit that shoots it. The id travels
// beside the record; strips name their day by it.
// Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/model/scene.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelvo {

struct ShootDay {
  std::uint32_t day_num = 0;
  Date date = {};
  std::optional<Time> general_call = {};
  std::optional<Time> est_wrap = {};
  std::optional<std::string> location_id = {};
  json::Value weather = {};  // not interpreted here
  std::string unit = main_unit();
  friend bool operator==(const ShootDay&, const ShootDay&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::ShootDay> {
  static constexpr std::string_view name = "ShootDay";
  static constexpr std::string_view module = "kelvo_core::model";
  static constexpr auto fields = std::tuple{
      field("day_num", &ShootDay::day_num),
      field("date", &ShootDay::date),
      field("general_call", &ShootDay::general_call),
      field("est_wrap", &ShootDay::est_wrap),
      field("location_id", &ShootDay::location_id),
      field("weather", &ShootDay::weather),
      field("unit", &ShootDay::unit)
          .with_default(&main_unit)
          .omit_if<&is_main_unit>("is_main_unit")
          .documented(" Edit an existing day's unit through `SetShootDayUnit`."),
  };
};
