#include "core/commands/validation/finance.hpp"

#include "core/time/date_time_arithmetic.hpp"
#include "core/validation/identifier.hpp"

#include <set>
#include <utility>
#include <vector>

namespace kelvo::validation::finance {
namespace {

[[nodiscard]] Validated money(std::int64_t cents) {
  if (cents < 0 || cents > max_money_cents) return refuse(Refusal::MoneyRange);
  return {};
}

[[nodiscard]] Validated day_breakdown(std::span<const BudgetDay> days) {
  std::set<std::pair<Date, BudgetDayKind>> seen;
  for (const BudgetDay& day : days) {
    if (day.quantity_hundredths == 0) return refuse(Refusal::BudgetDayQuantityZero);
    if (!seen.emplace(day.date, day.kind).second) {
      return refuse(Refusal::RepeatedBudgetPhaseDate);
    }
  }
  return {};
}

[[nodiscard]] Validated schedule_link(const ScheduleLink& link) {
  return std::visit(
      [](const auto& party) {
        if constexpr (requires { party.element_id; }) {
          return identifier(party.element_id);
        } else {
          return identifier(party.person_id);
        }
      },
      link);
}

[[nodiscard]] Validated record(const BudgetAccount& a) {
  return in_order([&] { return required_text(a.code); }, [&] { return required_text(a.name); },
                  [&] { return ids(a.fringe_ids); }, [&] { return optional_id(a.group_id); });
}

[[nodiscard]] Validated record(const BudgetLine& l) {
  return in_order(
      [&] { return identifier(l.account_id); }, [&] { return required_text(l.description); },
      [&] { return optional_id(l.quantity_variable_id); },
      [&] { return optional_id(l.rate_multiplier_variable_id); },
      [&] { return money(l.rate_cents); }, [&] { return day_breakdown(l.day_breakdown); },
      [&] { return l.fringe_ids ? ids(*l.fringe_ids) : Validated{}; },
      [&] { return l.schedule_link ? schedule_link(*l.schedule_link) : Validated{}; });
}

[[nodiscard]] Validated record(const BudgetVariable& v) { return required_text(v.name); }

[[nodiscard]] Validated record(const BudgetFringe& f) {
  return in_order([&] { return required_text(f.name); },
                  [&]() -> Validated {
                    if (f.basis_points > 10'000) {
                      return refuse(Refusal::FringeRateRange);
                    }
                    return {};
                  });
}

[[nodiscard]] Validated record(const PurchaseOrder& o) {
  return in_order([&] { return identifier(o.line_id); }, [&] { return required_text(o.number); },
                  [&] { return required_text(o.vendor); }, [&] { return money(o.amount_cents); });
}

[[nodiscard]] Validated record(const Payment& p) {
  return in_order([&] { return identifier(p.line_id); },
                  [&] { return optional_id(p.purchase_order_id); },
                  [&] { return required_text(p.description); },
                  [&] { return p.payment_number ? required_text(*p.payment_number) : Validated{}; },
                  [&] { return money(p.amount_cents); }, [&] { return ids(p.receipt_asset_ids); });
}

[[nodiscard]] Validated record(const BudgetGroup& g) { return required_text(g.name); }

[[nodiscard]] Validated chronological(const DailyActuals& a) {
  std::vector<const PrimitiveDateTime*> sequence;
  sequence.reserve(a.meals.size() * 2 + 2);
  if (a.call) sequence.push_back(&*a.call);
  for (const CallSheetMeal& meal : a.meals) {
    sequence.push_back(&meal.start);
    sequence.push_back(&meal.end);
  }
  if (a.wrap) sequence.push_back(&*a.wrap);
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    if (*sequence[i] < *sequence[i - 1]) {
      return refuse(Refusal::DailyTimesOrder);
    }
  }
  return {};
}

[[nodiscard]] Validated meals_last(const DailyActuals& a) {
  for (const CallSheetMeal& meal : a.meals) {
    if (meal.end <= meal.start) return refuse(Refusal::ActualMealDuration);
  }
  return {};
}

[[nodiscard]] Validated first_shot_inside(const DailyActuals& a) {
  if (!a.first_shot) return {};
  if ((a.call && *a.first_shot < *a.call) || (a.wrap && *a.wrap < *a.first_shot)) {
    return refuse(Refusal::FirstShotOutsideDay);
  }
  return {};
}

}  // namespace

Validated ids(std::span<const std::string> list) {
  return unique_ids(list, Refusal::RepeatedReference);
}

Validated budget(const BudgetEdit& edit) {
  return std::visit(
      [](const auto& e) -> Validated {
        if constexpr (budget_edit::KeyedEdit<std::decay_t<decltype(e)>>) {
          if (auto valid = identifier(e.id); !valid) return valid;
          return e.value ? record(*e.value) : Validated{};
        } else {
          return {};  // a template is checked when the executor expands it
        }
      },
      edit);
}

Validated actuals(const DailyActuals& a) {
  return in_order([&] { return ids(a.pushed_scene_ids); },
                  [&] { return ids(a.completed_scene_ids); }, [&] { return chronological(a); },
                  [&] { return meals_last(a); }, [&] { return first_shot_inside(a); });
}

}  // namespace kelvo::validation::finance
