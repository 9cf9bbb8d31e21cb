// Budget lines: one costed row of an account, priced as quantity times rate,
// with its fringes, its optional tie to a cast member's or crew member's
// scheduled days, its explicit dated shoot and prep quantities and a display
// unit. A line lives under its id in the Budget's `lines` map. The records
// hold any value of their fields; evaluation turns them into money.
// Plain values, safe from any thread.
#pragma once

#include "core/json/enumeration.hpp"
#include "core/json/record.hpp"
#include "core/time/date_time.hpp"
#include "core/time/iso_date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo {

namespace schedule_link {
struct Cast {
  std::string element_id = {};  // a breakdown element that counts as cast
  friend bool operator==(const Cast&, const Cast&) = default;
};
struct Crew {
  std::string person_id = {};  // a person of the production directory
  friend bool operator==(const Crew&, const Crew&) = default;
};
}  // namespace schedule_link

// Ties a line's quantity to the scheduled work days of one party.
using ScheduleLink = std::variant<schedule_link::Cast, schedule_link::Crew>;

// Shoot before Prep wherever dated quantities are sorted.
#define KELVO_BUDGET_DAY_KIND(X) X(Shoot) X(Prep)
enum class BudgetDayKind : std::uint8_t { KELVO_BUDGET_DAY_KIND(KELVO_ENUMERATOR) };

// One dated quantity of a line.
struct BudgetDay {
  Date date = {};
  BudgetDayKind kind = BudgetDayKind::Shoot;
  std::uint32_t quantity_hundredths = 0;  // 100 = a quantity of 1
  friend bool operator==(const BudgetDay&, const BudgetDay&) = default;
};

// How a line's quantity reads; it never changes an amount.
#define KELVO_BUDGET_UNIT(X) X(Days) X(Weeks) X(Flat) X(Each)
enum class BudgetUnit : std::uint8_t { KELVO_BUDGET_UNIT(KELVO_ENUMERATOR) };

struct BudgetLine {
  std::string account_id = {};
  std::string description = {};
  std::uint32_t quantity_hundredths = 0;  // the manual quantity
  std::optional<std::string> quantity_variable_id = {};
  std::int64_t rate_cents = 0;
  std::optional<std::string> rate_multiplier_variable_id = {};  // none: times 1
  std::optional<std::vector<std::string>> fringe_ids = {};      // none: the account's
  bool fringe_enabled = true;
  std::optional<ScheduleLink> schedule_link = {};
  bool locked = false;  // the schedule adds no days, the variable is not used
  std::vector<BudgetDay> day_breakdown = {};
  std::optional<BudgetUnit> unit = {};
  friend bool operator==(const BudgetLine&, const BudgetLine&) = default;
};

// Lines stored before fringes could be switched off carry them.
[[nodiscard]] inline bool fringes_enabled_by_default() { return true; }

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::schedule_link::Cast> {
  static constexpr auto fields = std::tuple{field("element_id", &schedule_link::Cast::element_id)};
};

template <>
struct kelvo::json::Describe<kelvo::schedule_link::Crew> {
  static constexpr auto fields = std::tuple{field("person_id", &schedule_link::Crew::person_id)};
};

template <>
struct kelvo::json::Describe<kelvo::ScheduleLink> {
  static constexpr std::string_view name = "ScheduleLink";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto variants = std::tuple{
      struct_variant<schedule_link::Cast>("Cast"),
      struct_variant<schedule_link::Crew>("Crew"),
  };
};

template <>
struct kelvo::json::Describe<kelvo::BudgetDayKind> {
  static constexpr std::string_view name = "BudgetDayKind";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::BudgetDayKind, KELVO_BUDGET_DAY_KIND);
};
#undef KELVO_BUDGET_DAY_KIND

template <>
struct kelvo::json::Describe<kelvo::BudgetDay> {
  static constexpr std::string_view name = "BudgetDay";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto fields = std::tuple{
      field("date", &BudgetDay::date).with_codec<IsoDateCodec>(),
      field("kind", &BudgetDay::kind),
      field("quantity_hundredths", &BudgetDay::quantity_hundredths),
  };
};

template <>
struct kelvo::json::Describe<kelvo::BudgetUnit> {
  static constexpr std::string_view name = "BudgetUnit";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr std::string_view doc =
      R"( How a line's quantity reads: "15 days", "2 wks", "Flat".)";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::BudgetUnit, KELVO_BUDGET_UNIT);
};
#undef KELVO_BUDGET_UNIT

template <>
struct kelvo::json::Describe<kelvo::BudgetLine> {
  static constexpr std::string_view name = "BudgetLine";
  static constexpr std::string_view module = "kelvo_core::budget";
  static constexpr auto fields = std::tuple{
      field("account_id", &BudgetLine::account_id),
      field("description", &BudgetLine::description),
      field("quantity_hundredths", &BudgetLine::quantity_hundredths),
      field("quantity_variable_id", &BudgetLine::quantity_variable_id),
      field("rate_cents", &BudgetLine::rate_cents).with_codec<PlainNumberCodec<std::int64_t>>(),
      field("rate_multiplier_variable_id", &BudgetLine::rate_multiplier_variable_id),
      field("fringe_ids", &BudgetLine::fringe_ids)
          .documented(
              " Inherit the account fringes when absent. An empty list overrides inheritance."),
      field("fringe_enabled", &BudgetLine::fringe_enabled)
          .with_default(&fringes_enabled_by_default),
      field("schedule_link", &BudgetLine::schedule_link),
      field("locked", &BudgetLine::locked),
      field("day_breakdown", &BudgetLine::day_breakdown)
          .with_default()
          .omit_if<&is_empty<std::vector<BudgetDay>>>("Vec::is_empty")
          .documented(" An explicit split. Prep-only entries on a schedule-linked line add to\n"
                      " the scheduled shoot days, or the undated manual quantity when locked."),
      field("unit", &BudgetLine::unit)
          .with_default()
          .omit_if<&is_none<BudgetUnit>>("Option::is_none")
          .documented(" Display only; the quantity alone sets the amount."),
  };
};
