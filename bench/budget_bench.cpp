// Evaluating and summarising a feature-sized budget: 5,000 lines over 100
// accounts, 40 shoot days, a quarter of the lines tied to cast or crew
// schedules, with purchase orders and payments on a tenth of them.
#include "core/budget/evaluate/evaluate.hpp"
#include "core/budget/summary/summary.hpp"
#include "core/budget/templates/templates.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvo {
namespace {

constexpr int line_count = 5'000;
constexpr int account_count = 100;
constexpr int shoot_day_count = 40;
constexpr int cast_count = 60;
constexpr int crew_count = 150;

struct Production {
  std::vector<std::pair<std::string, Element>> elements;
  std::vector<std::pair<std::string, ShootDay>> shoot_days;
  std::vector<std::string> person_ids;
  std::vector<PersonWorkDates> work_dates;
  std::vector<std::string> day_ids;
  std::vector<CastDayMarks> dood_rows;
  Budget budget;

  [[nodiscard]] EvaluationInput input() const {
    return {.elements = elements,
            .shoot_days = shoot_days,
            .person_ids = person_ids,
            .work_dates = work_dates,
            .dood_day_ids = day_ids,
            .dood_rows = dood_rows};
  }
};

Date shoot_date(int day) {
  return Date::from_ordinal(2025, static_cast<std::uint32_t>(60 + day + day / 5 * 2)).value();
}

Production feature() {
  Production p;
  for (int d = 0; d < shoot_day_count; ++d) {
    const std::string id = fmt::format("day-{:02}", d);
    p.shoot_days.push_back(
        {id, ShootDay{.day_num = static_cast<std::uint32_t>(d + 1), .date = shoot_date(d)}});
    p.day_ids.push_back(id);
  }
  for (int e = 0; e < cast_count; ++e) {
    const std::string id = fmt::format("cast-{:03}", e);
    p.elements.push_back(
        {id,
         Element{.category = "Cast", .name = id, .cast_num = static_cast<std::uint32_t>(e + 1)}});
    CastDayMarks row{.element_id = id};
    for (int d = 0; d < shoot_day_count; ++d) row.coded.push_back((d + e) % 3 != 0);
    p.dood_rows.push_back(std::move(row));
  }
  for (int e = 0; e < 1'400; ++e) {
    p.elements.push_back({fmt::format("prop-{:04}", e), Element{.category = "Props"}});
  }
  for (int c = 0; c < crew_count; ++c) {
    const std::string id = fmt::format("crew-{:03}", c);
    p.person_ids.push_back(id);
    PersonWorkDates dates{.person_id = id};
    for (int d = c % 4; d < shoot_day_count; ++d) dates.dates.push_back(shoot_date(d));
    p.work_dates.push_back(std::move(dates));
  }

  for (const BudgetEdit& edit : template_edits(BudgetTemplate::IndieNarrative, shoot_day_count)) {
    static_cast<void>(apply_edit(p.budget, edit));
  }
  p.budget.fringes["fica"].basis_points = 620;
  p.budget.fringes["medicare"].basis_points = 145;
  p.budget.fringes["sui"].basis_points = 340;
  for (int a = 0; a < account_count; ++a) {
    const std::string code = fmt::format("{}{:03}", 1 + a % 4, a);
    p.budget.accounts[code] = {
        .code = code,
        .name = code,
        .fringe_ids =
            a % 2 == 0 ? std::vector<std::string>{"fica", "medicare"} : std::vector<std::string>{},
        .group_id = std::string(*group_for(BudgetTemplate::IndieNarrative, code))};
  }
  for (int l = 0; l < line_count; ++l) {
    const std::string account =
        fmt::format("{}{:03}", 1 + (l % account_count) % 4, l % account_count);
    BudgetLine line{.account_id = account,
                    .description = fmt::format("Line {}", l),
                    .quantity_hundredths = static_cast<std::uint32_t>(100 + l % 900),
                    .rate_cents = 1'000 + l * 37};
    if (l % 8 == 0)
      line.schedule_link = schedule_link::Cast{fmt::format("cast-{:03}", l % cast_count)};
    if (l % 8 == 1)
      line.schedule_link = schedule_link::Crew{fmt::format("crew-{:03}", l % crew_count)};
    if (l % 8 == 2) line.quantity_variable_id = "SHOOT_DAYS";
    if (l % 8 == 3) line.rate_multiplier_variable_id = "OT_MULT";
    if (l % 8 == 4) line.fringe_ids = std::vector<std::string>{"sui"};
    if (l % 16 == 5) {
      line.day_breakdown = {{.date = shoot_date(l % shoot_day_count),
                             .kind = BudgetDayKind::Prep,
                             .quantity_hundredths = 50}};
    }
    const std::string id = fmt::format("line-{:05}", l);
    p.budget.lines[id] = std::move(line);
    if (l % 10 == 0) {
      const std::string order = fmt::format("po-{:05}", l);
      p.budget.purchase_orders[order] = {
          .line_id = id, .number = order, .vendor = "Rentals", .amount_cents = 50'000};
      p.budget.payments[fmt::format("pay-{:05}", l)] = {.line_id = id,
                                                        .purchase_order_id = order,
                                                        .date = shoot_date(0),
                                                        .description = "deposit",
                                                        .amount_cents = 20'000};
    }
  }
  return p;
}

void BM_EvaluateFeatureBudget(benchmark::State& state) {
  const Production p = feature();
  const EvaluationInput input = p.input();
  std::int64_t estimated = 0;
  for (auto _ : state) {
    const auto evaluated = evaluate(p.budget, input);
    if (!evaluated) {
      state.SkipWithError(to_string(evaluated.error()).c_str());
      return;
    }
    estimated = evaluated->totals.estimated_cents;
    benchmark::DoNotOptimize(estimated);
  }
  state.counters["lines"] = static_cast<double>(p.budget.lines.size());
  state.counters["estimated_dollars"] = static_cast<double>(estimated) / 100.0;
}
BENCHMARK(BM_EvaluateFeatureBudget)->Unit(benchmark::kMillisecond);

void BM_SummarizeFeatureBudget(benchmark::State& state) {
  const Production p = feature();
  const EvaluationInput input = p.input();
  for (auto _ : state) {
    auto summary = summarize(p.budget, input);
    benchmark::DoNotOptimize(summary);
  }
}
BENCHMARK(BM_SummarizeFeatureBudget)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvo
