#include "core/commands/validation/finance.hpp"

#include "core/testing/daily.hpp"
#include "core/testing/time.hpp"
#include "core/testing/validation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

using testing::expect_validation;
using testing::local;
using testing::ValidationCase;
using testing::with;

constexpr std::string_view blank_id = "Expected a nonempty identifier.";
constexpr std::string_view blank_text = "Expected nonempty text.";
constexpr std::string_view money_range = "Money exceeds the supported range.";
constexpr std::string_view out_of_order = "Call, meals and wrap must be chronological.";

Command edit(BudgetEdit e) { return command::EditBudget{.edit = std::move(e)}; }

BudgetLine valid_line() {
  return {.account_id = "acc", .description = "Camera package", .rate_cents = 100};
}
Command line(BudgetLine l) { return edit(budget_edit::Line{{.id = "l1", .value = std::move(l)}}); }
Command line_with_rate(std::int64_t cents) {
  return line(with(valid_line(), [&](BudgetLine& l) { l.rate_cents = cents; }));
}

BudgetDay day(std::string_view date, BudgetDayKind kind, std::uint32_t hundredths = 100) {
  return {.date = local(std::string(date) + " 00:00:00.0").date,
          .kind = kind,
          .quantity_hundredths = hundredths};
}

Command purchase(std::int64_t cents) {
  return edit(budget_edit::PurchaseOrder{
      {.id = "po",
       .value = PurchaseOrder{
           .line_id = "l1", .number = "PO-1", .vendor = "Rentals", .amount_cents = cents}}});
}

Command payment(Payment p) {
  return edit(budget_edit::Payment{{.id = "pay", .value = std::move(p)}});
}
Payment valid_payment() { return {.line_id = "l1", .description = "Deposit", .amount_cents = 1}; }

TEST(BudgetEditValidation, ChecksIdsTextsMoneyDaysAndFringes) {
  const ValidationCase cases[] = {
      {"template without value", edit(budget_edit::Template{}), ""},
      {"deletion", edit(budget_edit::Account{{.id = "acc"}}), ""},
      {"deletion with blank id", edit(budget_edit::Account{{.id = " "}}), blank_id},
      {"account code of spaces",
       edit(budget_edit::Account{
           {.id = "acc", .value = BudgetAccount{.code = "   ", .name = "Camera"}}}),
       blank_text},
      {"account group of spaces",
       edit(budget_edit::Account{
           {.id = "acc",
            .value = BudgetAccount{.code = "2000", .name = "Camera", .group_id = "   "}}}),
       blank_id},
      {"account fringe twice",
       edit(budget_edit::Account{
           {.id = "acc",
            .value = BudgetAccount{.code = "2000", .name = "Camera", .fringe_ids = {"f", "f"}}}}),
       "Duplicate reference."},
      {"largest rate", line_with_rate(999'999'999'999'999), ""},
      {"rate 10^15", line_with_rate(1'000'000'000'000'000), money_range},
      {"rate -1", line_with_rate(-1), money_range},
      {"rate 0", line_with_rate(0), ""},
      {"purchase order 10^15", purchase(1'000'000'000'000'000), money_range},
      {"purchase order 0", purchase(0), ""},
      {"payment -1", payment(with(valid_payment(), [](Payment& p) { p.amount_cents = -1; })),
       money_range},
      {"two shoot entries on one date",
       line(with(valid_line(),
                 [](BudgetLine& l) {
                   l.day_breakdown = {day("2025-03-14", BudgetDayKind::Shoot),
                                      day("2025-03-14", BudgetDayKind::Shoot)};
                 })),
       "Each budget phase can have only one entry per date."},
      {"shoot and prep on one date",
       line(with(valid_line(),
                 [](BudgetLine& l) {
                   l.day_breakdown = {day("2025-03-14", BudgetDayKind::Shoot),
                                      day("2025-03-14", BudgetDayKind::Prep)};
                 })),
       ""},
      {"quantity 0 before repeat",
       line(with(valid_line(),
                 [](BudgetLine& l) {
                   l.day_breakdown = {day("2025-03-14", BudgetDayKind::Shoot, 0),
                                      day("2025-03-14", BudgetDayKind::Shoot)};
                 })),
       "Budget day quantities must be positive."},
      {"fringe ids present and empty",
       line(with(valid_line(), [](BudgetLine& l) { l.fringe_ids = std::vector<std::string>{}; })),
       ""},
      {"line fringe twice",
       line(with(valid_line(),
                 [](BudgetLine& l) {
                   l.fringe_ids = std::vector<std::string>{"f", "f"};
                 })),
       "Duplicate reference."},
      {"crew link without person",
       line(with(valid_line(), [](BudgetLine& l) { l.schedule_link = schedule_link::Crew{}; })),
       blank_id},
      {"fringe 100%",
       edit(budget_edit::Fringe{
           {.id = "f", .value = BudgetFringe{.name = "Tax", .basis_points = 10'000}}}),
       ""},
      {"fringe above 100%",
       edit(budget_edit::Fringe{
           {.id = "f", .value = BudgetFringe{.name = "Tax", .basis_points = 10'001}}}),
       "A fringe rate must be between 0% and 100%."},
      {"payment without number", payment(valid_payment()), ""},
      {"payment with empty number",
       payment(with(valid_payment(), [](Payment& p) { p.payment_number = ""; })), blank_text},
      {"receipt twice",
       payment(with(valid_payment(),
                    [](Payment& p) {
                      p.receipt_asset_ids = {"r", "r"};
                    })),
       "Duplicate reference."},
  };
  expect_validation(cases);
}

Command actuals(const testing::ActualTimes& t) {
  return command::SetDailyActuals{.shoot_day_id = "d1", .value = testing::actuals(t)};
}

TEST(DailyActualsValidation, CallMealsAndWrapRunForwardWithTheFirstShotBetween) {
  const ValidationCase cases[] = {
      {"removal", command::SetDailyActuals{.shoot_day_id = "d1"}, ""},
      {"removal with blank day", command::SetDailyActuals{.shoot_day_id = ""}, blank_id},
      {"zero-length meal",
       actuals(
           {.call = "07:00:00.0", .meals = {{"13:00:00.0", "13:00:00.0"}}, .wrap = "19:00:00.0"}),
       "Actual meals must have a positive duration."},
      {"meal ending before it starts",
       actuals(
           {.call = "07:00:00.0", .meals = {{"13:30:00.0", "13:00:00.0"}}, .wrap = "19:00:00.0"}),
       out_of_order},
      {"back-to-back meals",
       actuals({.meals = {{"12:00:00.0", "12:30:00.0"}, {"12:30:00.0", "13:00:00.0"}}}), ""},
      {"overlapping meals",
       actuals({.meals = {{"12:00:00.0", "12:45:00.0"}, {"12:30:00.0", "13:00:00.0"}}}),
       out_of_order},
      {"wrap before call", actuals({.call = "07:00:00.0", .wrap = "06:00:00.0"}), out_of_order},
      {"overnight day", actuals({.call = "2025-03-14 18:00:00.0", .wrap = "2025-03-15 06:00:00.0"}),
       ""},
      {"call equals wrap", actuals({.call = "07:00:00.0", .wrap = "07:00:00.0"}), ""},
      {"call equals first meal start",
       actuals({.call = "12:00:00.0", .meals = {{"12:00:00.0", "12:30:00.0"}}}), ""},
      {"first shot at call",
       actuals({.call = "07:00:00.0", .wrap = "19:00:00.0", .first_shot = "07:00:00.0"}), ""},
      {"first shot before call", actuals({.call = "07:00:00.0", .first_shot = "06:59:00.0"}),
       "First shot must fall between call and wrap."},
      {"first shot after wrap", actuals({.wrap = "19:00:00.0", .first_shot = "19:00:00.5"}),
       "First shot must fall between call and wrap."},
      {"first shot without call or wrap", actuals({.first_shot = "23:00:00.0"}), ""},
      {"call only: first shot late is fine",
       actuals({.call = "07:00:00.0", .first_shot = "23:00:00.0"}), ""},
  };
  expect_validation(cases);
}

TEST(DailyActualsValidation, ChecksPushedScenesBeforeCompletedOnesEachOnItsOwn) {
  const auto with_scenes = [](std::vector<std::string> pushed, std::vector<std::string> completed) {
    return Command(
        command::SetDailyActuals{.shoot_day_id = "d1",
                                 .value = DailyActuals{.completed_scene_ids = std::move(completed),
                                                       .pushed_scene_ids = std::move(pushed)}});
  };
  const ValidationCase cases[] = {
      {"blank pushed before repeated completed", with_scenes({"s1", " "}, {"s2", "s2"}), blank_id},
      {"repeated completed", with_scenes({}, {"s2", "s2"}), "Duplicate reference."},
      {"scene in both lists", with_scenes({"s1"}, {"s1"}), ""},
  };
  expect_validation(cases);
}

}  // namespace
}  // namespace kelvo
