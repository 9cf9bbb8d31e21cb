#include "core/budget/edit.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

budget_edit::Account account_edit(std::string id, std::optional<BudgetAccount> value) {
  budget_edit::Account edit;
  edit.id = std::move(id);
  edit.value = std::move(value);
  return edit;
}

TEST(BudgetEdit, ApplyReturnsTheExactInverse) {
  const BudgetAccount first{.code = "1000", .name = "ATL", .fringe_ids = {"fica"}, .group_id = "g"};
  const BudgetAccount second{.code = "1000", .name = "Above"};
  Budget budget;
  budget.lines["l"] = {.account_id = "a", .description = "stays"};
  const Budget start = budget;

  struct Step {
    BudgetEdit edit;
    BudgetEdit inverse;
  };
  const std::vector<Step> steps = {
      {account_edit("a", first), account_edit("a", std::nullopt)},           // added
      {account_edit("a", second), account_edit("a", first)},                 // replaced whole
      {account_edit("zz", std::nullopt), account_edit("zz", std::nullopt)},  // nothing there
      {budget_edit::Template{.value = BudgetTemplate::IndieNarrative}, budget_edit::Template{}},
      {budget_edit::Template{.value = BudgetTemplate::IndieNarrative},
       budget_edit::Template{.value = BudgetTemplate::IndieNarrative}},
      {account_edit("a", std::nullopt), account_edit("a", second)},  // removed; its line stays
  };
  std::vector<BudgetEdit> inverses;
  for (const Step& step : steps) {
    inverses.push_back(apply_edit(budget, step.edit));
    EXPECT_EQ(inverses.back(), step.inverse) << json::to_text(step.edit);
  }
  EXPECT_TRUE(budget.accounts.empty());
  EXPECT_EQ(budget.lines.size(), 1U);
  for (auto inverse = inverses.rbegin(); inverse != inverses.rend(); ++inverse) {
    static_cast<void>(apply_edit(budget, *inverse));
  }
  EXPECT_EQ(budget, start);
}

TEST(BudgetEdit, JsonForms) {
  using json::testing::round_trip;
  struct Case {
    std::string_view input, output;
  };
  const Case cases[] = {
      {R"({"Account":{"id":"a"}})", R"({"Account":{"id":"a","value":null}})"},
      {R"({"Fringe":{"value":{"name":"F","basis_points":5},"id":""}})",
       R"({"Fringe":{"id":"","value":{"name":"F","basis_points":5}}})"},
      {R"({"Template":{"id":"x","value":"VerticalMicrodrama"}})",
       R"({"Template":{"value":"VerticalMicrodrama"}})"},
      {R"({"Account":["a",null]})", R"({"Account":{"id":"a","value":null}})"},
      {R"({"Template":[null]})", R"({"Template":{"value":null}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<BudgetEdit>(c.input), c.output) << c.input;

  struct Refusal {
    std::string_view input, message_start;
  };
  const Refusal refusals[] = {
      {R"({"Account":["a"]})",
       "invalid length 1, expected struct variant BudgetEdit::Account with 2 elements"},
      {R"({"Template":[]})",
       "invalid length 0, expected struct variant BudgetEdit::Template with 1 element "},
      {R"({"Line":{"value":null}})", "missing field `id`"},
      {R"({"account":{"id":"a"}})",
       "unknown variant `account`, expected one of `Account`, `Line`, `Variable`, `Fringe`, "
       "`PurchaseOrder`, `Payment`, `Group`, `Template`"},
      {R"("Template")", "invalid type: unit variant, expected struct variant"},
      {R"({"Account":{"id":"a","id":"b"}})", "duplicate field `id`"},
  };
  for (const Refusal& r : refusals) {
    EXPECT_TRUE(json::testing::text_error<BudgetEdit>(r.input).starts_with(r.message_start))
        << r.input << " -> " << json::testing::text_error<BudgetEdit>(r.input);
  }
  EXPECT_NE(json::testing::text_error<BudgetEdit>("{}"), "read without error");
  EXPECT_NE(json::testing::text_error<BudgetEdit>(R"({"Account":{"id":"a"},"Line":{"id":"b"}})"),
            "read without error");
  // The interface's parsed arguments take payloads only as objects.
  EXPECT_EQ(json::testing::value_error<BudgetEdit>(R"({"Account":["a",null]})"),
            "invalid type: sequence, expected struct variant");
}

}  // namespace
}  // namespace kelvo
