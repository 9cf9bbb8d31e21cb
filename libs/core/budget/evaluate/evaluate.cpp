#include "core/budget/evaluate/evaluate.hpp"

#include "core/budget/groups/groups.hpp"
#include "core/budget/unique_key.hpp"

#include <algorithm>
#include <limits>
#include <ranges>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace kelvo {
namespace {

constexpr std::uint32_t max_hundredths = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t max_fringe_basis_points = 10'000;
constexpr std::uint32_t one_day_hundredths = 100;
constexpr std::uint32_t unit_multiplier = 100;
// Products at or above these round to more than the largest amount:
// 99,999,999,999,999,950 and 9,999,999,999,999,995,000.
constexpr Int128 base_product_limit = Int128{max_budget_cents} * 100 + 50;
constexpr Int128 fringe_product_limit = Int128{max_budget_cents} * 10'000 + 5'000;

template <class Value, class Project>
bool all_unique(const BudgetMap<Value>& map, Project text_of) {
  std::set<std::string> seen;
  for (const auto& [id, record] : map) {
    if (!seen.insert(budget::unique_key(text_of(record))).second) return false;
  }
  return true;
}

// The records a set of lines links to.
struct Links {
  std::set<std::string_view> elements;  // as cast
  std::set<std::string_view> people;    // as crew
};

Links links_of(const Budget& budget, const std::set<std::string>& line_ids) {
  Links links;
  for (const std::string& id : line_ids) {
    const std::optional<ScheduleLink>& link = budget.lines.at(id).schedule_link;
    if (!link) continue;
    if (const auto* crew = std::get_if<schedule_link::Crew>(&*link)) {
      links.people.insert(crew->person_id);
    } else {
      links.elements.insert(std::get<schedule_link::Cast>(*link).element_id);
    }
  }
  return links;
}

// The production side, its lists indexed once: whole for a whole
// evaluation, and for a re-evaluation of some lines only the records those
// lines link to (and the days their cast rows mark), so its cost follows
// the lines, not the production; nothing at all when the input comes with
// its own index. The first record under an id wins, as a scan of the lists
// finds it; a shoot day's date is its last record's.
class Production final : InputIndex {
 public:
  // `only`: the records to index; every record when none.
  Production(const EvaluationInput& input, const Links* only)
      : input_(input),
        find_(input.index != nullptr ? *input.index : *this),
        column_days_(input.dood_day_ids.size()) {
    if (input.index != nullptr) return;
    const auto wanted = [](const std::set<std::string_view>* ids, std::string_view id) {
      return ids == nullptr || ids->contains(id);
    };
    const auto* elements = only == nullptr ? nullptr : &only->elements;
    const auto* people = only == nullptr ? nullptr : &only->people;
    for (const auto& [id, element] : input.elements) {
      if (wanted(elements, id)) elements_.try_emplace(id, &element);
    }
    for (const std::string& id : input.person_ids) {
      if (wanted(people, id)) people_.insert(id);
    }
    for (const PersonWorkDates& person : input.work_dates) {
      if (wanted(people, person.person_id))
        work_dates_.try_emplace(person.person_id, &person.dates);
    }
    for (const CastDayMarks& row : input.dood_rows) {
      if (wanted(elements, row.element_id)) dood_rows_.try_emplace(row.element_id, &row);
    }
    // A cast line looks up the date of every day its row marks.
    const std::optional<std::unordered_set<std::string_view>> days =
        only == nullptr ? std::nullopt : std::optional{marked_days()};
    for (const auto& [id, day] : input.shoot_days) {
      if (!days || days->contains(id)) shoot_days_.insert_or_assign(id, &day);
    }
  }

  Production(const Production&) = delete;
  Production& operator=(const Production&) = delete;

  // The scheduled work dates of a linked line, none for an unlinked one: a
  // crew member's as the input holds them, a cast member's gathered into
  // `gathered`, which must outlive the view.
  [[nodiscard]] std::expected<std::optional<std::span<const Date>>, BudgetError> scheduled_dates(
      const BudgetLine& line, std::vector<Date>& gathered) const {
    if (!line.schedule_link) return std::nullopt;
    if (const auto* crew = std::get_if<schedule_link::Crew>(&*line.schedule_link)) {
      return crew_dates(crew->person_id);
    }
    return cast_dates(std::get<schedule_link::Cast>(*line.schedule_link).element_id, gathered);
  }

 private:
  [[nodiscard]] std::expected<std::span<const Date>, BudgetError> crew_dates(
      const std::string& person_id) const {
    if (!find_.is_person(person_id)) {
      return std::unexpected(reference_error(ReferenceKind::CrewMember, person_id));
    }
    const std::vector<Date>* dates = find_.work_dates(person_id);
    if (dates == nullptr) return std::span<const Date>{};
    return std::span<const Date>{*dates};
  }

  [[nodiscard]] std::expected<std::span<const Date>, BudgetError> cast_dates(
      const std::string& element_id, std::vector<Date>& dates) const {
    const Element* element = find_.element(element_id);
    if (element == nullptr || !is_cast(*element)) {
      return std::unexpected(reference_error(ReferenceKind::CastMember, element_id));
    }
    dates.clear();
    const CastDayMarks* row = find_.cast_row(element_id);
    if (row == nullptr) return std::span<const Date>{};
    const std::vector<bool>& coded = row->coded;
    const std::size_t columns = std::min(coded.size(), input_.dood_day_ids.size());
    for (std::size_t column = 0; column < columns; ++column) {
      if (!coded[column]) continue;
      // The report names only shoot days of the same production; a column
      // without a day has no date to book.
      if (const ShootDay* day = day_of_column(column)) dates.push_back(day->date);
    }
    return std::span<const Date>{dates};
  }

  // Each column's day is looked up once, however many rows mark it.
  [[nodiscard]] const ShootDay* day_of_column(std::size_t column) const {
    std::optional<const ShootDay*>& day = column_days_[column];
    if (!day) day = find_.shoot_day(input_.dood_day_ids[column]);
    return *day;
  }

  template <class Map>
  [[nodiscard]] static auto indexed(const Map& map, std::string_view id) {
    const auto found = map.find(id);
    return found == map.end() ? nullptr : found->second;
  }

  [[nodiscard]] const Element* element(std::string_view id) const override {
    return indexed(elements_, id);
  }
  [[nodiscard]] const ShootDay* shoot_day(std::string_view id) const override {
    return indexed(shoot_days_, id);
  }
  [[nodiscard]] bool is_person(std::string_view id) const override { return people_.contains(id); }
  [[nodiscard]] const std::vector<Date>* work_dates(std::string_view id) const override {
    return indexed(work_dates_, id);
  }
  [[nodiscard]] const CastDayMarks* cast_row(std::string_view id) const override {
    return indexed(dood_rows_, id);
  }

  // The day ids of the columns the indexed rows mark.
  [[nodiscard]] std::unordered_set<std::string_view> marked_days() const {
    const std::size_t columns = input_.dood_day_ids.size();
    std::vector<bool> marked(columns, false);
    for (const auto& [id, row] : dood_rows_) {
      const std::size_t cells = std::min(row->coded.size(), columns);
      for (std::size_t column = 0; column < cells; ++column) {
        if (row->coded[column]) marked[column] = true;
      }
    }
    std::unordered_set<std::string_view> days;
    for (std::size_t column = 0; column < columns; ++column) {
      if (marked[column]) days.insert(input_.dood_day_ids[column]);
    }
    return days;
  }

  const EvaluationInput& input_;
  const InputIndex& find_;  // the input's own index, or this one's maps
  mutable std::vector<std::optional<const ShootDay*>> column_days_;  // none: not looked up yet
  std::unordered_map<std::string_view, const Element*> elements_;
  std::set<std::string_view> people_;
  std::unordered_map<std::string_view, const std::vector<Date>*> work_dates_;
  std::unordered_map<std::string_view, const ShootDay*> shoot_days_;
  std::unordered_map<std::string_view, const CastDayMarks*> dood_rows_;
};

}  // namespace

// The scheduled dates are copied only to be sorted.
std::expected<std::vector<BudgetDay>, BudgetError> breakdown(
    const BudgetLine& line, std::optional<std::span<const Date>> scheduled_dates) {
  std::vector<BudgetDay> out;
  bool has_own_shoot = false;
  for (const BudgetDay& day : line.day_breakdown) {
    has_own_shoot = has_own_shoot || day.kind == BudgetDayKind::Shoot;
    const auto same = std::find_if(out.begin(), out.end(), [&day](const BudgetDay& kept) {
      return kept.date == day.date && kept.kind == day.kind;
    });
    if (same != out.end()) {
      same->quantity_hundredths = day.quantity_hundredths;  // the later entry wins
    } else {
      out.push_back(day);
    }
  }
  if (!line.locked && !has_own_shoot && scheduled_dates && !scheduled_dates->empty()) {
    std::span<const Date> dates = *scheduled_dates;
    std::vector<Date> sorted;
    if (!std::ranges::is_sorted(dates)) {
      sorted.assign(dates.begin(), dates.end());
      std::ranges::sort(sorted);
      dates = sorted;
    }
    out.reserve(out.size() + dates.size());
    for (std::size_t first = 0; first < dates.size();) {
      std::size_t next = first;
      while (next < dates.size() && dates[next] == dates[first]) ++next;
      const std::uint64_t quantity = std::uint64_t{one_day_hundredths} * (next - first);
      if (quantity > max_hundredths) return std::unexpected(range_error());
      out.push_back({.date = dates[first],
                     .kind = BudgetDayKind::Shoot,
                     .quantity_hundredths = static_cast<std::uint32_t>(quantity)});
      first = next;
    }
  }
  const auto by_date_then_kind = [](const BudgetDay& a, const BudgetDay& b) {
    return a.date != b.date ? a.date < b.date : a.kind < b.kind;
  };
  if (!std::is_sorted(out.begin(), out.end(), by_date_then_kind)) {
    std::sort(out.begin(), out.end(), by_date_then_kind);
  }
  return out;
}

namespace {

struct Split {
  std::uint32_t shoot = 0;
  std::uint32_t prep = 0;
};

std::expected<Split, BudgetError> split_of(const std::vector<BudgetDay>& days) {
  std::uint64_t shoot = 0;
  std::uint64_t prep = 0;
  for (const BudgetDay& day : days) {
    (day.kind == BudgetDayKind::Shoot ? shoot : prep) += day.quantity_hundredths;
    if (shoot > max_hundredths || prep > max_hundredths) return std::unexpected(range_error());
  }
  return Split{static_cast<std::uint32_t>(shoot), static_cast<std::uint32_t>(prep)};
}

// Rate, base, fringe and estimated amount, each rounded half up on the
// value rounded before it.
std::expected<EvaluatedLine, BudgetError> price(std::int64_t rate_cents, std::uint32_t multiplier,
                                                std::uint32_t quantity,
                                                std::uint32_t fringe_basis_points) {
  // A negative rate is out of range whatever its size: rounding must not
  // turn a rate of -1 cent into 0 and let it through.
  if (rate_cents < 0) return std::unexpected(range_error());
  const Int128 rate = round_half_up(Int128{rate_cents} * multiplier, 100);
  if (!in_budget_range(rate)) return std::unexpected(range_error());
  const Int128 base_product = rate * quantity;
  if (base_product >= base_product_limit) return std::unexpected(range_error());
  const Int128 base = round_half_up(base_product, 100);
  const Int128 fringe_product = base * fringe_basis_points;
  if (fringe_product >= fringe_product_limit) return std::unexpected(range_error());
  const Int128 fringe = round_half_up(fringe_product, 10'000);
  const Int128 estimated = base + fringe;
  if (!in_budget_range(estimated)) return std::unexpected(range_error());
  EvaluatedLine line;
  line.rate_cents = static_cast<std::int64_t>(rate);
  line.fringe_basis_points = fringe_basis_points;
  line.totals.base_cents = static_cast<std::int64_t>(base);
  line.totals.fringe_cents = static_cast<std::int64_t>(fringe);
  line.totals.estimated_cents = static_cast<std::int64_t>(estimated);
  return line;
}

std::expected<EvaluatedLine, BudgetError> evaluate_line(
    const Budget& budget, const BudgetLine& line, const BudgetMap<std::uint32_t>& account_rates,
    const Production& production) {
  const auto account_rate = lookup(account_rates, line.account_id, ReferenceKind::BudgetAccount);
  if (!account_rate) return std::unexpected(account_rate.error());
  std::uint32_t fringe_basis_points = *account_rate;
  if (line.fringe_ids) {
    const auto own = fringe_rate(budget, *line.fringe_ids);
    if (!own) return std::unexpected(own.error());
    fringe_basis_points = *own;
  }
  if (!line.fringe_enabled) fringe_basis_points = 0;

  std::vector<Date> gathered;
  const auto dates = production.scheduled_dates(line, gathered);
  if (!dates) return std::unexpected(dates.error());
  const bool linked = dates->has_value();
  auto days = breakdown(line, *dates);
  if (!days) return std::unexpected(days.error());
  auto split = split_of(*days);
  if (!split) return std::unexpected(split.error());
  if (line.locked && linked && split->prep > 0 && split->shoot == 0) {
    split->shoot = line.quantity_hundredths;
  }

  std::optional<std::uint32_t> variable_quantity;
  if (line.quantity_variable_id) {
    const auto variable =
        lookup(budget.variables, *line.quantity_variable_id, ReferenceKind::BudgetVariable);
    if (!variable) return std::unexpected(variable.error());
    variable_quantity = variable->get().hundredths;
  }

  std::uint32_t quantity = line.quantity_hundredths;
  if (!days->empty()) {
    const std::uint64_t sum = std::uint64_t{split->shoot} + split->prep;
    if (sum > max_hundredths) return std::unexpected(range_error());
    quantity = static_cast<std::uint32_t>(sum);
  } else if (linked && !line.locked) {
    quantity = 0;
  } else if (!linked && !line.locked && variable_quantity) {
    quantity = *variable_quantity;
  }

  std::uint32_t multiplier = unit_multiplier;
  if (line.rate_multiplier_variable_id) {
    const auto variable =
        lookup(budget.variables, *line.rate_multiplier_variable_id, ReferenceKind::BudgetVariable);
    if (!variable) return std::unexpected(variable.error());
    multiplier = variable->get().hundredths;
  }

  auto priced = price(line.rate_cents, multiplier, quantity, fringe_basis_points);
  if (!priced) return priced;
  priced->quantity_hundredths = quantity;
  priced->shoot_quantity_hundredths = split->shoot;
  priced->prep_quantity_hundredths = split->prep;
  priced->day_breakdown = std::move(*days);
  return priced;
}

// Adds `amount` to a running committed or actual sum.
std::expected<void, BudgetError> book(std::int64_t& sum, std::int64_t amount) {
  const Int128 total = Int128{sum} + amount;
  if (!in_budget_range(total)) return std::unexpected(range_error());
  sum = static_cast<std::int64_t>(total);
  return {};
}

std::expected<void, BudgetError> check_unique(const Budget& budget) {
  const bool unique =
      all_unique(budget.accounts,
                 [](const BudgetAccount& a) -> const std::string& { return a.code; }) &&
      all_unique(budget.variables,
                 [](const BudgetVariable& v) -> const std::string& { return v.name; }) &&
      all_unique(budget.purchase_orders,
                 [](const PurchaseOrder& p) -> const std::string& { return p.number; });
  if (!unique) return std::unexpected(duplicate_error());
  return {};
}

}  // namespace

bool needs_day_out_of_days(const Budget& budget) {
  for (const auto& [id, line] : budget.lines) {
    if (line.schedule_link && std::holds_alternative<schedule_link::Cast>(*line.schedule_link)) {
      return true;
    }
  }
  return false;
}

std::expected<std::uint32_t, BudgetError> fringe_rate(const Budget& budget,
                                                      std::span<const std::string> fringe_ids) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < fringe_ids.size(); ++i) {
    const std::string& id = fringe_ids[i];
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      if (fringe_ids[earlier] == id) return std::unexpected(fringes_error());
    }
    const auto fringe = lookup(budget.fringes, id, ReferenceKind::Fringe);
    if (!fringe) return std::unexpected(fringe.error());
    sum += fringe->get().basis_points;
    if (sum > max_fringe_basis_points) return std::unexpected(fringes_error());
  }
  return static_cast<std::uint32_t>(sum);
}

std::expected<std::reference_wrapper<EvaluatedLine>, BudgetError> line_totals(
    BudgetMap<EvaluatedLine>& lines, const std::string& line_id) {
  const auto found = lines.find(line_id);
  if (found == lines.end())
    return std::unexpected(reference_error(ReferenceKind::BudgetLine, line_id));
  return std::ref(found->second);
}

std::expected<void, BudgetError> add(CostTotals& totals, const CostTotals& other) {
  for (auto member :
       {&CostTotals::base_cents, &CostTotals::fringe_cents, &CostTotals::estimated_cents,
        &CostTotals::committed_cents, &CostTotals::actual_cents}) {
    if (auto added = book(totals.*member, other.*member); !added) return added;
  }
  totals.variance_cents = totals.estimated_cents - totals.actual_cents;
  return {};
}

std::expected<EvaluatedBudget, BudgetError> evaluate(const Budget& budget,
                                                     const EvaluationInput& input) {
  if (auto unique = check_unique(budget); !unique) return std::unexpected(unique.error());

  for (const auto& [id, account] : budget.accounts) {
    if (account.group_id && !group_exists_when_read(budget, *account.group_id)) {
      return std::unexpected(reference_error(ReferenceKind::BudgetGroup, *account.group_id));
    }
  }

  BudgetMap<std::uint32_t> account_rates;
  for (const auto& [id, account] : budget.accounts) {
    const auto rate = fringe_rate(budget, account.fringe_ids);
    if (!rate) return std::unexpected(rate.error());
    account_rates.emplace_hint(account_rates.end(), id, *rate);
  }

  EvaluatedBudget result;
  if (budget.accounts.empty() && budget.lines.empty() && budget.purchase_orders.empty() &&
      budget.payments.empty()) {
    return result;
  }

  const Production production(input, nullptr);
  for (const auto& [id, line] : budget.lines) {
    auto evaluated = evaluate_line(budget, line, account_rates, production);
    if (!evaluated) return std::unexpected(evaluated.error());
    result.lines.emplace_hint(result.lines.end(), id, std::move(*evaluated));
  }
  // The account of every line, found once: each line's evaluation checked
  // that it exists.
  for (const auto& [id, account] : budget.accounts) {
    result.accounts.emplace_hint(result.accounts.end(), id, CostTotals{});
  }
  std::vector<CostTotals*> line_accounts;
  line_accounts.reserve(budget.lines.size());
  for (const auto& [id, line] : budget.lines) {
    line_accounts.push_back(&result.accounts.find(line.account_id)->second);
  }

  for (const auto& [id, order] : budget.purchase_orders) {
    const auto line = line_totals(result.lines, order.line_id);
    if (!line) return std::unexpected(line.error());
    if (auto booked = book(line->get().totals.committed_cents, order.amount_cents); !booked) {
      return std::unexpected(booked.error());
    }
  }

  for (const auto& [id, payment] : budget.payments) {
    if (payment.purchase_order_id) {
      const auto order = budget.purchase_orders.find(*payment.purchase_order_id);
      if (order == budget.purchase_orders.end() || order->second.line_id != payment.line_id) {
        return std::unexpected(
            reference_error(ReferenceKind::PurchaseOrderForThisLine, *payment.purchase_order_id));
      }
    }
    const auto line = line_totals(result.lines, payment.line_id);
    if (!line) return std::unexpected(line.error());
    if (auto booked = book(line->get().totals.actual_cents, payment.amount_cents); !booked) {
      return std::unexpected(booked.error());
    }
  }

  auto account = line_accounts.begin();
  for (auto& [id, evaluated] : result.lines) {
    CostTotals& totals = evaluated.totals;
    totals.variance_cents = totals.estimated_cents - totals.actual_cents;
    if (auto added = add(**account++, totals); !added) return std::unexpected(added.error());
    if (auto added = add(result.totals, totals); !added) return std::unexpected(added.error());
  }
  return result;
}

}  // namespace kelvo

namespace kelvo {
namespace {

// Moves one field of a sum by a line's change; every line's field lies in
// 0 ..= the largest amount, so a sum in range stays equal to the one a full
// evaluation would reach term by term.
bool move_sum(std::int64_t& sum, std::int64_t before, std::int64_t after) {
  const Int128 moved = Int128{sum} - before + after;
  if (!in_budget_range(moved)) return false;
  sum = static_cast<std::int64_t>(moved);
  return true;
}

bool move_totals(CostTotals& totals, const CostTotals& before, const CostTotals& after) {
  for (auto member :
       {&CostTotals::base_cents, &CostTotals::fringe_cents, &CostTotals::estimated_cents,
        &CostTotals::committed_cents, &CostTotals::actual_cents}) {
    if (!move_sum(totals.*member, before.*member, after.*member)) return false;
  }
  totals.variance_cents = totals.estimated_cents - totals.actual_cents;
  return true;
}

}  // namespace

std::expected<void, BudgetError> reevaluate_lines(const Budget& budget,
                                                  const EvaluationInput& input,
                                                  const std::set<std::string>& line_ids,
                                                  EvaluatedBudget& evaluated) {
  if (line_ids.empty()) return {};
  // Each changed line, its kept evaluation and its account's sums, found
  // once. A set of ids sorts as the maps do, so they stand in budget order.
  struct Changed {
    const BudgetLine* line;
    EvaluatedLine* kept;
    CostTotals* account;
  };
  std::vector<Changed> changed;
  changed.reserve(line_ids.size());
  BudgetMap<std::uint32_t> account_rates;
  for (const std::string& id : line_ids) {
    const BudgetLine& line = budget.lines.at(id);
    changed.push_back({.line = &line, .kept = &evaluated.lines.at(id), .account = nullptr});
    const auto account = budget.accounts.find(line.account_id);
    if (account == budget.accounts.end() || account_rates.contains(line.account_id)) continue;
    const auto rate = fringe_rate(budget, account->second.fringe_ids);
    if (!rate) return std::unexpected(rate.error());
    account_rates.emplace(line.account_id, *rate);
  }
  // With its own index the input needs no look-ups gathered for the lines.
  const Links links = input.index == nullptr ? links_of(budget, line_ids) : Links{};
  const Production production(input, &links);
  // Every changed line first, as the full evaluation meets them before any sum.
  std::vector<EvaluatedLine> fresh;
  fresh.reserve(changed.size());
  for (Changed& line : changed) {
    auto priced = evaluate_line(budget, *line.line, account_rates, production);
    if (!priced) return std::unexpected(priced.error());
    fresh.push_back(std::move(*priced));
    // Each line's evaluation checked that its account exists.
    line.account = &evaluated.accounts.at(line.line->account_id);
  }
  auto next = fresh.begin();
  for (const Changed& changed_line : changed) {
    EvaluatedLine& kept = *changed_line.kept;
    EvaluatedLine& line = *next++;
    // Orders and payments book onto the line unchanged.
    line.totals.committed_cents = kept.totals.committed_cents;
    line.totals.actual_cents = kept.totals.actual_cents;
    line.totals.variance_cents = line.totals.estimated_cents - line.totals.actual_cents;
    if (!move_totals(*changed_line.account, kept.totals, line.totals) ||
        !move_totals(evaluated.totals, kept.totals, line.totals)) {
      return std::unexpected(range_error());
    }
    kept = std::move(line);
  }
  return {};
}

}  // namespace kelvo
