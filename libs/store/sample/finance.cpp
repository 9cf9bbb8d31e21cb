/*
 * Composes the sample budget as a list of edits and then wraps each in an EditBudget command. The
 * order goes from what is referred to towards what refers to it: template, groups, fringes and
 * variables, then accounts, lines, and lastly purchase orders with their payments. Lines come from
 * three sources: the principal cast, the paid crew and the fixed budget table. Cast and crew lines
 * carry a schedule link where table lines carry a quantity or a variable.
 */
#include "store/sample/finance.hpp"

#include "core/budget/budget_template.hpp"
#include "core/budget/edit.hpp"
#include "store/sample/ids.hpp"
#include "store/sample/tables.hpp"

#include <array>
#include <utility>

namespace kelvo::store::sample {
namespace {

// Used both for the template edit and for finding each account's group, so the two cannot drift
// apart. The group ids in the budget table have to match those that group_for returns for this
// layout.
constexpr BudgetTemplate layout = BudgetTemplate::IndieNarrative;
constexpr std::string_view cast_account = "1400";
constexpr std::string_view shoot_days_variable = "SHOOT_DAYS";
// In cents: 1,200 dollars a day, the same for each principal.
constexpr std::int64_t cast_day_rate_cents = 120'000;
// Inclusive: cast number 12 still gets a budget line, 13 does not.
constexpr std::uint32_t highest_principal_number = 12;
constexpr std::int64_t cents_per_dollar = 100;
constexpr std::string_view deposit_date = "2027-09-06";

struct DepartmentAccount {
  std::string_view department;
  std::string_view account;
};
// Names are compared exactly, including case. Wardrobe and Hair and makeup share account 2600 on
// purpose of the table, so an account does not identify one department.
constexpr std::array department_accounts{
    DepartmentAccount{"Production", "2100"},
    DepartmentAccount{"Camera", "2200"},
    DepartmentAccount{"Grip and electric", "2300"},
    DepartmentAccount{"Sound", "2400"},
    DepartmentAccount{"Art", "2500"},
    DepartmentAccount{"Wardrobe", "2600"},
    DepartmentAccount{"Hair and makeup", "2600"},
    DepartmentAccount{"Locations", "2700"},
    DepartmentAccount{"Transport", "2800"},
};
constexpr std::string_view other_department_account = "2900";

// A table line is measured in one of two ways, by its own fixed quantity or by the shoot days
// variable, never both. The quantity is in hundredths, so 250 means 2.5 units.
BudgetLine table_line(const BudgetTableLine& row) {
  BudgetLine line{.account_id = row.account,
                  .description = row.description,
                  .rate_cents = row.rate_cents,
                  .fringe_ids = std::vector<std::string>{},
                  .unit = row.unit};
  if (row.fixed_quantity_hundredths) {
    line.quantity_hundredths = *row.fixed_quantity_hundredths;
  } else {
    // Refers to the variable by name, which works as its id because append_budget keys variables
    // by name. Renaming the variable in the table means changing the constant as well.
    line.quantity_variable_id = std::string(shoot_days_variable);
  }
  return line;
}

}  // namespace

// The first matching row wins, and a department not listed falls to the general account. The
// returned view points at constant text, so it stays valid for the whole run.
std::string_view account_for_department(std::string_view department) {
  for (const DepartmentAccount& row : department_accounts)
    if (row.department == department) return row.account;
  return other_department_account;
}

void append_budget(std::vector<Command>& commands, std::span<const CastLineSource> cast,
                   std::span<const CrewLineSource> crew) {
  const BudgetTables& tables = budget_tables();
  std::vector<BudgetEdit> edits;
  edits.emplace_back(budget_edit::Template{.value = layout});
  // The index is needed as well as the row: it becomes the group's position, so table order is
  // display order.
  for (std::size_t i = 0; i < tables.groups.size(); ++i) {
    const auto& row = tables.groups[i];
    edits.emplace_back(budget_edit::Group{
        {row.id, BudgetGroup{.name = row.name, .position = static_cast<std::uint32_t>(i)}}});
  }
  for (const auto& row : tables.fringes)
    edits.emplace_back(budget_edit::Fringe{
        {row.id, BudgetFringe{.name = row.name, .basis_points = row.basis_points}}});
  for (const auto& row : tables.variables)
    edits.emplace_back(budget_edit::Variable{
        {row.name, BudgetVariable{.name = row.name, .hundredths = row.hundredths}}});
  for (const auto& row : tables.accounts) {
    // An account code that the layout places in no group is still added, with its group left
    // empty.
    const auto group = group_for(layout, row.code);
    edits.emplace_back(budget_edit::Account{
        {row.code,
         BudgetAccount{.code = row.code,
                       .name = row.name,
                       .fringe_ids = row.fringe_ids,
                       .group_id = group ? std::optional<std::string>(*group) : std::nullopt}}});
  }
  // These lines set no quantity; the link to the cast element ties them to the schedule instead.
  for (const CastLineSource& member : cast) {
    if (member.number > highest_principal_number) continue;
    edits.emplace_back(budget_edit::Line{
        {"line-" + member.element_id,
         BudgetLine{.account_id = std::string(cast_account),
                    .description = member.actor + " as " + member.character,
                    .rate_cents = cast_day_rate_cents,
                    .schedule_link = schedule_link::Cast{.element_id = member.element_id},
                    .unit = BudgetUnit::Days}}});
  }
  for (const CrewLineSource& member : crew) {
    // Crew without a positive day rate get no line, the same limit below which append_crew records
    // no rate.
    if (member.day_rate <= 0) continue;
    edits.emplace_back(budget_edit::Line{
        {"line-" + member.person_id,
         BudgetLine{.account_id = std::string(account_for_department(member.department)),
                    .description = member.name + ", " + member.role,
                    .rate_cents = member.day_rate * cents_per_dollar,
                    .schedule_link = schedule_link::Crew{.person_id = member.person_id},
                    .unit = BudgetUnit::Days}}});
  }
  for (const BudgetTableLine& row : tables.table_lines)
    edits.emplace_back(budget_edit::Line{{row.id, table_line(row)}});
  for (const PurchaseOrderRow& row : tables.purchase_orders) {
    // The lower-case number serves as the order's id and is used again in the payment, which ties
    // the two together; PO-7 would become po-7.
    const std::string order_id = ascii_lower(row.number);
    edits.emplace_back(budget_edit::PurchaseOrder{
        {order_id, kelvo::PurchaseOrder{.line_id = row.line_id,
                                        .number = row.number,
                                        .vendor = row.vendor,
                                        .amount_cents = row.amount_cents}}});
    // The payment's id is made from the line's id, not the order's, so two orders on one line
    // would share a payment id. The amount is the deposit, separate from the order's full amount.
    edits.emplace_back(budget_edit::Payment{
        {"payment-" + row.line_id, kelvo::Payment{.line_id = row.line_id,
                                                  .purchase_order_id = order_id,
                                                  .date = *parse_date(deposit_date),
                                                  .description = row.vendor + " deposit",
                                                  .amount_cents = row.deposit_cents}}});
  }
  // Keeps the order built above, and moves each edit out, as the local list is not used again.
  for (BudgetEdit& edit : edits)
    commands.emplace_back(command::EditBudget{.edit = std::move(edit)});
}

}  // namespace kelvo::store::sample
