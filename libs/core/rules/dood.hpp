// Day-out-of-days codes: one person's row of shoot days turned into the
// codes of the grid (start, work, finish, hold, and the days marked by
// hand) and the row's totals.
//
// The first and last boundary days (worked unmarked days, and days marked
// WD or P) bound the run: unmarked worked days between them work, unmarked
// idle days between them hold unless the person was dropped by a WD day and
// not yet picked up again (by a P day or the next unmarked worked day).
// Days marked T, R or F keep their mark and are never work days.
// Pure functions, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kelvo {

#define KELVO_DOOD_CODE(X) \
  X(Sw, "SW") X(W) X(Wf, "WF") X(Swf, "SWF") X(H) X(T) X(R) X(F) X(Wd, "WD") X(P)
enum class DoodCode : std::uint8_t { KELVO_DOOD_CODE(KELVO_ENUMERATOR) };

// Codes a person marks by hand: travel, rehearsal, fitting, work then
// dropped, picked up.
enum class ManualCode : std::uint8_t { T, R, F, Wd, P };

struct DoodDay {
  bool worked = false;  // scheduled that day
  std::optional<ManualCode> manual_code = {};
  friend bool operator==(const DoodDay&, const DoodDay&) = default;
};

struct DoodRow {
  std::vector<std::optional<DoodCode>> codes = {};  // one per input day
  std::size_t work_days = 0;
  std::size_t hold_days = 0;
  std::size_t total = 0;  // days that carry any code
  friend bool operator==(const DoodRow&, const DoodRow&) = default;
};

namespace dood {

// The codes and totals of one person's days, in schedule order.
[[nodiscard]] DoodRow calculate(std::span<const DoodDay> days);

}  // namespace dood
}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::DoodCode> {
  static constexpr std::string_view name = "Code";
  static constexpr std::string_view module = "kelvo_core::rules::dood";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::DoodCode, KELVO_DOOD_CODE);
};
#undef KELVO_DOOD_CODE
