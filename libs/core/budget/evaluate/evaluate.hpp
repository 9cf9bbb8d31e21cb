// Budget evaluation: the budget and the production it belongs to become
// exact integer-cent totals per line, per account and for the whole budget,
// or the first BudgetError in a fixed order. It is also the budget's one
// consistency check: colliding codes, names and order numbers, references to
// missing or unfit records and amounts outside 0 ..= 999,999,999,999,999
// cents are refused. Money is in cents, quantities and multipliers in
// hundredths, fringes in basis points; every product is formed in 128 bits
// and each division rounds half up, on the already rounded value before it.
//
// The production side comes in as an EvaluationInput: views of the records
// the caller holds for the duration of the call (the project snapshot feeds
// it). Pure functions, no state, safe from any thread.
#pragma once

#include "core/budget/budget.hpp"
#include "core/budget/evaluate/error.hpp"
#include "core/budget/money.hpp"
#include "core/json/record.hpp"
#include "core/model/element.hpp"
#include "core/model/shoot_day.hpp"
#include "core/time/date_time.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo {

// The money of one line, one account or the whole budget.
struct CostTotals {
  std::int64_t base_cents = 0;       // rate times quantity
  std::int64_t fringe_cents = 0;     // fringe on the base
  std::int64_t estimated_cents = 0;  // base plus fringe
  std::int64_t committed_cents = 0;  // purchase orders
  std::int64_t actual_cents = 0;     // payments
  std::int64_t variance_cents = 0;   // estimated minus actual; may be negative
  friend bool operator==(const CostTotals&, const CostTotals&) = default;
};

struct EvaluatedLine {
  std::uint32_t quantity_hundredths = 0;        // what the line is priced at
  std::uint32_t shoot_quantity_hundredths = 0;  // 0 without dated quantities
  std::uint32_t prep_quantity_hundredths = 0;
  std::vector<BudgetDay> day_breakdown = {};  // by date, Shoot before Prep
  std::int64_t rate_cents = 0;                // after the multiplier
  std::uint32_t fringe_basis_points = 0;      // 0 when fringes are off
  CostTotals totals = {};
  friend bool operator==(const EvaluatedLine&, const EvaluatedLine&) = default;
};

struct EvaluatedBudget {
  BudgetMap<EvaluatedLine> lines = {};  // one per line
  BudgetMap<CostTotals> accounts = {};  // one per account, lines or not
  CostTotals totals = {};
  friend bool operator==(const EvaluatedBudget&, const EvaluatedBudget&) = default;
};

// The work dates of one person of the directory: ascending, no repeats (the
// person's own work days and the days their latest call sheet calls them).
struct PersonWorkDates {
  std::string person_id = {};
  std::vector<Date> dates = {};
  friend bool operator==(const PersonWorkDates&, const PersonWorkDates&) = default;
};

// One row of the day-out-of-days report: for each day column, whether the
// element carries any code that day (work, hold, travel, ...).
struct CastDayMarks {
  std::string element_id = {};
  std::vector<bool> coded = {};  // as many as the row has cells
  friend bool operator==(const CastDayMarks&, const CastDayMarks&) = default;
};

// Look-ups by id into the lists of an EvaluationInput, for a caller that
// keeps them indexed between evaluations: the evaluation then builds no
// index of its own, and a re-evaluation of a few lines reads only the
// records they link to.
class InputIndex {
 public:
  [[nodiscard]] virtual const Element* element(std::string_view id) const = 0;
  [[nodiscard]] virtual const ShootDay* shoot_day(std::string_view id) const = 0;
  [[nodiscard]] virtual bool is_person(std::string_view id) const = 0;
  // None for a person without an entry.
  [[nodiscard]] virtual const std::vector<Date>* work_dates(std::string_view person_id) const = 0;
  [[nodiscard]] virtual const CastDayMarks* cast_row(std::string_view element_id) const = 0;

 protected:
  ~InputIndex() = default;
};

// What evaluation reads of the production. Views, not copies: the caller
// keeps the records alive and unchanged for the call.
struct EvaluationInput {
  std::span<const std::pair<std::string, Element>> elements = {};
  std::span<const std::pair<std::string, ShootDay>> shoot_days = {};
  std::span<const std::string> person_ids = {};      // everyone in the directory
  std::span<const PersonWorkDates> work_dates = {};  // a person missing here has none
  std::span<const std::string> dood_day_ids = {};    // the report's columns, in order
  std::span<const CastDayMarks> dood_rows = {};      // the report's rows, in element order
  const InputIndex* index = nullptr;                 // none: the evaluation indexes what it reads
};

// True when some line has a Cast link, the only case that needs the
// day-out-of-days report; callers can skip building it otherwise.
[[nodiscard]] bool needs_day_out_of_days(const Budget& budget);

// Evaluates `budget` against the production. The first failure, in the
// order uniqueness, groups, account fringes, lines, purchase orders,
// payments, sums, is returned; nothing partial. Changes neither input.
[[nodiscard]] std::expected<EvaluatedBudget, BudgetError> evaluate(const Budget& budget,
                                                                   const EvaluationInput& input);

// Brings `evaluated`, a successful evaluation of an earlier state, up to
// date when only the lines `line_ids` changed since: their own fields (not
// their account) or their scheduled dates; every other record of the budget
// and every line id as before. Re-evaluates those lines and moves the
// account and budget sums by their differences, so the outcome equals
// evaluate's on the current state: the first failing line in budget order,
// else Range when a sum leaves 0 ..= the largest amount. On failure
// `evaluated` is left partly updated and must be dropped.
[[nodiscard]] std::expected<void, BudgetError> reevaluate_lines(
    const Budget& budget, const EvaluationInput& input, const std::set<std::string>& line_ids,
    EvaluatedBudget& evaluated);

// The combined rate of `fringe_ids`, in list order: Fringes for an id given
// twice or a sum above 10,000; Reference "fringe" for a missing fringe.
[[nodiscard]] std::expected<std::uint32_t, BudgetError> fringe_rate(
    const Budget& budget, std::span<const std::string> fringe_ids);

// The value under `id`, or Reference with `kind` and the id.
template <class T>
[[nodiscard]] std::expected<std::reference_wrapper<const T>, BudgetError> lookup(
    const BudgetMap<T>& map, const std::string& id, ReferenceKind kind) {
  const auto found = map.find(id);
  if (found == map.end()) return std::unexpected(reference_error(kind, id));
  return std::cref(found->second);
}

// The evaluated line under `line_id`, to book orders and payments on it, or
// Reference "budget line".
[[nodiscard]] std::expected<std::reference_wrapper<EvaluatedLine>, BudgetError> line_totals(
    BudgetMap<EvaluatedLine>& lines, const std::string& line_id);

// The line's effective dated quantities: its own entries (the later of two on
// one date and kind wins), plus 100 hundredths on each scheduled date when
// the line is unlocked and has no Shoot entry of its own. Range when a date's
// quantity would pass 4,294,967,295.
[[nodiscard]] std::expected<std::vector<BudgetDay>, BudgetError> breakdown(
    const BudgetLine& line, std::optional<std::span<const Date>> scheduled_dates);

// Adds `other` into `totals` field by field, each sum within 0 ..= the
// largest amount, then sets the variance; Range otherwise (fields already
// summed stay changed).
[[nodiscard]] std::expected<void, BudgetError> add(CostTotals& totals, const CostTotals& other);

}  // namespace kelvo

template <>
struct kelvo::json::Describe<kelvo::CostTotals> {
  static constexpr std::string_view name = "CostTotals";
  static constexpr std::string_view module = "kelvo_core::budget::evaluate";
  using Cents = PlainNumberCodec<std::int64_t>;
  static constexpr auto fields = std::tuple{
      field("base_cents", &CostTotals::base_cents).with_codec<Cents>(),
      field("fringe_cents", &CostTotals::fringe_cents).with_codec<Cents>(),
      field("estimated_cents", &CostTotals::estimated_cents).with_codec<Cents>(),
      field("committed_cents", &CostTotals::committed_cents).with_codec<Cents>(),
      field("actual_cents", &CostTotals::actual_cents).with_codec<Cents>(),
      field("variance_cents", &CostTotals::variance_cents).with_codec<Cents>(),
  };
};

template <>
struct kelvo::json::Describe<kelvo::EvaluatedLine> {
  static constexpr std::string_view name = "EvaluatedLine";
  static constexpr std::string_view module = "kelvo_core::budget::evaluate";
  static constexpr auto fields = std::tuple{
      field("quantity_hundredths", &EvaluatedLine::quantity_hundredths),
      field("shoot_quantity_hundredths", &EvaluatedLine::shoot_quantity_hundredths),
      field("prep_quantity_hundredths", &EvaluatedLine::prep_quantity_hundredths),
      field("day_breakdown", &EvaluatedLine::day_breakdown),
      field("rate_cents", &EvaluatedLine::rate_cents).with_codec<PlainNumberCodec<std::int64_t>>(),
      field("fringe_basis_points", &EvaluatedLine::fringe_basis_points),
      field("totals", &EvaluatedLine::totals),
  };
};

template <>
struct kelvo::json::Describe<kelvo::EvaluatedBudget> {
  static constexpr std::string_view name = "EvaluatedBudget";
  static constexpr std::string_view module = "kelvo_core::budget::evaluate";
  static constexpr auto fields = std::tuple{
      field("lines", &EvaluatedBudget::lines),
      field("accounts", &EvaluatedBudget::accounts),
      field("totals", &EvaluatedBudget::totals),
  };
};
