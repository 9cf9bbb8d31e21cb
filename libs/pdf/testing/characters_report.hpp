// A day-out-of-days report of one day with a row for each of `names`, as
// its character: a small real document to print any letters in. Test
// fixture; plain values.
#pragma once

#include "pdf/dood/dood.hpp"

#include <span>
#include <string>

namespace kelvo::pdf::testing {

inline dood::DoodReport characters_report(std::span<const std::string> names) {
  dood::DoodReport report{
      .production = "Tide",
      .days = {{.day = 1, .date = "Monday, March 3, 2025", .short_date = "Mar 3"}},
      .rows = {},
      .revision = {.label = {}, .color = "#ECE9E1"}};
  for (const std::string& name : names) {
    report.rows.push_back({.id = std::to_string(report.rows.size() + 1),
                           .character = name,
                           .actor = {},
                           .codes = {"SW"},
                           .work = 1,
                           .hold = 0,
                           .total = 1});
  }
  return report;
}

}  // namespace kelvo::pdf::testing
