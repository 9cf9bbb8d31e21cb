// Test helpers for daily records: a day's actual times written as text.
#pragma once

#include "core/daily/daily_records.hpp"
#include "core/testing/time.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::testing {

// Times on 2025-03-14 unless they name their own date.
inline PrimitiveDateTime on_day(std::string_view text) {
  return local(text.size() > 12 ? std::string(text) : "2025-03-14 " + std::string(text));
}

struct ActualTimes {
  std::optional<std::string_view> call = {};
  std::vector<std::pair<std::string_view, std::string_view>> meals = {};
  std::optional<std::string_view> wrap = {};
  std::optional<std::string_view> first_shot = {};
};

inline DailyActuals actuals(const ActualTimes& t) {
  DailyActuals a;
  if (t.call) a.call = on_day(*t.call);
  if (t.wrap) a.wrap = on_day(*t.wrap);
  if (t.first_shot) a.first_shot = on_day(*t.first_shot);
  for (const auto& [start, end] : t.meals) a.meals.push_back({on_day(start), on_day(end)});
  return a;
}

}  // namespace kelvo::testing
