// Rule warnings of the shoot days, as the call sheets show them: the day's
// own meal, page and length alerts, times out of order, short turnarounds
// between one day's wrap and the next call, meal penalties of people with
// their own call or wrap, scheduled cast without a call, and a location
// without a complete nearest hospital. The rules come from the
// "schedule_rules" setting; one that does not read gives the defaults.
// Pure reads of a snapshot; safe from any thread while it is not changed.
#pragma once

#include "core/json/codec.hpp"
#include "core/json/record.hpp"
#include "core/rules/turnaround.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::reports {

struct PersonWarning {
  std::string person_id = {};  // directory person for crew, cast element for cast
  bool cast = false;
  Alert alert = {};  // Turnaround or MealPenalty
  friend bool operator==(const PersonWarning&, const PersonWarning&) = default;
};

struct CallSheetWarnings {
  std::string shoot_day_id = {};
  std::uint32_t page_eighths = 0;
  std::optional<std::uint32_t> shoot_duration_minutes = {};
  std::vector<Alert> schedule = {};
  bool invalid_shift_order = false;
  std::vector<PersonWarning> turnaround = {};        // crew first, then cast, each by id
  std::vector<PersonWarning> individual_meals = {};  // same order
  bool missing_hospital = false;
  std::vector<std::string> cast_missing_call = {};  // by id
  friend bool operator==(const CallSheetWarnings&, const CallSheetWarnings&) = default;
};

// The warnings of every shoot day, or only of the day whose id equals
// `shoot_day_id` (none when no day has it); by day number, date, then id.
// Every day is still walked in calendar order, so a turnaround always sees
// the wrap of the day before. Never fails.
[[nodiscard]] std::vector<CallSheetWarnings> call_sheet_warnings(
    const ProjectSnapshot& project, std::optional<std::string_view> shoot_day_id);

}  // namespace kelvo::reports

template <>
struct kelvo::json::Describe<kelvo::reports::PersonWarning> {
  static constexpr std::string_view name = "PersonWarning";
  static constexpr std::string_view module = "kelvo_core::reports";
  static constexpr auto fields = std::tuple{
      field("person_id", &reports::PersonWarning::person_id),
      field("cast", &reports::PersonWarning::cast),
      field("alert", &reports::PersonWarning::alert),
  };
};

template <>
struct kelvo::json::Describe<kelvo::reports::CallSheetWarnings> {
  static constexpr std::string_view name = "CallSheetWarnings";
  static constexpr std::string_view module = "kelvo_core::reports";
  static constexpr auto fields = std::tuple{
      field("shoot_day_id", &reports::CallSheetWarnings::shoot_day_id),
      field("page_eighths", &reports::CallSheetWarnings::page_eighths),
      field("shoot_duration_minutes", &reports::CallSheetWarnings::shoot_duration_minutes)
          .with_default()
          .omit_if<&is_none<std::uint32_t>>("Option::is_none")
          .documented(" Scene estimates plus banner durations on the day; `None` when nothing is "
                      "estimated."),
      field("schedule", &reports::CallSheetWarnings::schedule),
      field("invalid_shift_order", &reports::CallSheetWarnings::invalid_shift_order),
      field("turnaround", &reports::CallSheetWarnings::turnaround),
      field("individual_meals", &reports::CallSheetWarnings::individual_meals),
      field("missing_hospital", &reports::CallSheetWarnings::missing_hospital),
      field("cast_missing_call", &reports::CallSheetWarnings::cast_missing_call),
  };
};
