// One meal break: its start and end as local date-times of the production.
// The scheduled meals of a call sheet and the actual meals of a day's report
// share it. Plain values, safe from any thread.
#pragma once

#include "core/json/record.hpp"
#include "core/time/date_time.hpp"

namespace kelvo {

struct CallSheetMeal {
  PrimitiveDateTime start = {};
  PrimitiveDateTime end = {};
  friend bool operator==(const CallSheetMeal&, const CallSheetMeal&) = default;
};

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::CallSheetMeal> {
  static constexpr std::string_view name = "CallSheetMeal";
  static constexpr std::string_view module = "kelvo_core::production";
  static constexpr auto fields = std::tuple{
      field("start", &CallSheetMeal::start),
      field("end", &CallSheetMeal::end),
  };
};
