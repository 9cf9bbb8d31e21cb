/*
 * Tests the rental push from stored terms to finished budget commands. Productions are built in
 * memory, pushed, and compared either as command values or as text, where a success is its JSON
 * and a refusal its message. Together the cases cover the line's contents, the order in which the
 * rules apply, the upper limit of a quantity and the escaping of gear keys inside line ids.
 */
#include "core/planners/rental_push.hpp"

#include "core/commands/validation/validate.hpp"
#include "core/json/json.hpp"
#include "core/testing/json.hpp"
#include "core/testing/rental_production.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::rental_push {
namespace {

using json::testing::parsed;
using reports::rental::Result;
using reports::rental::to_string;
using testing::Production;

// Gives both outcomes one textual form, so a table can hold successes and refusals side by side.
std::string pushed_text(const Result<Command>& pushed) {
  return pushed ? json::to_text(*pushed) : std::string(to_string(pushed.error()));
}

TEST(RentalPush, BuildsOneLinePerSelectedItem) {
  Production p;
  p.scene("A").prop("e1", "Apple box", {{"A", 4}}).prop("e2", "Rug", {{"A", 1}}).account("acct-1");
  // The first vendor has a leading space, which must be gone from the description; the second is
  // null, which must leave out the vendor part and its separator.
  p.terms(R"({"gear_rentals":{)"
          R"("element:e1":{"vendor":" Stage Supply","daily_rate_cents":2500,"rental_days":3},)"
          R"("element:e2":{"vendor":null,"daily_rate_cents":700,"rental_days":2}}})");
  const std::vector<std::string> selection{"element:e1", "element:e2"};
  const auto pushed = push_to_budget(p.snapshot, selection, "acct-1");
  ASSERT_TRUE(pushed) << pushed_text(pushed);
  const auto line = [](std::string_view id, std::string_view description, std::uint32_t quantity,
                       std::int64_t rate) {
    return Command{command::EditBudget{
        .edit =
            budget_edit::Line{{std::string(id), BudgetLine{.account_id = "acct-1",
                                                           .description = std::string(description),
                                                           .quantity_hundredths = quantity,
                                                           .rate_cents = rate,
                                                           .fringe_enabled = false,
                                                           .unit = BudgetUnit::Days}}}}};
  };
  // Quantities are in hundredths: 4 boxes × 3 days is 12 units, stored as 1200, and 1 rug × 2 days
  // is stored as 200. The rate stays the daily rate in cents and is not multiplied.
  const Command expected = command::Batch{
      .commands = {
          line(R"(gear-rental:["acct-1","element:e1"])",
               "Apple box · 4 × 3 rental days · Stage Supply", 1200, 2500),
          line(R"(gear-rental:["acct-1","element:e2"])", "Rug · 1 × 2 rental days", 200, 700),
      }};
  EXPECT_EQ(*pushed, expected);
  const auto checked = validate(*pushed);  // the dispatch checks what it runs
  EXPECT_TRUE(checked) << (checked ? "" : to_string(checked.error()));
}

TEST(RentalPush, RefusesInTheOrderOfItsRules) {
  Production p;
  p.scene("A").account("a1").account("a2");
  p.prop("e1", "Lamp", {{"A", 1}}).prop("e2", "Rug", {{"A", 1}});
  // With two rental days this makes 42949672 units, the largest count a line accepts.
  p.prop("big", "Flag", {{"A", 21'474'836}});
  // The null days of e2 make it unpriced, whereas the zero rate of big is a rate like any other
  // and passes.
  p.terms(R"({"gear_rentals":{)"
          R"("element:e1":{"vendor":null,"daily_rate_cents":100,"rental_days":1},)"
          R"("element:e2":{"vendor":null,"daily_rate_cents":100,"rental_days":null},)"
          R"("element:big":{"vendor":null,"daily_rate_cents":0,"rental_days":2}}})");
  // Only the key matters here: an empty line under this id is enough to make e1 a duplicate in a1,
  // while a2 stays open to it.
  p.snapshot.budget.lines.emplace(R"(gear-rental:["a1","element:e1"])", BudgetLine{});
  struct Case {
    std::string_view name;
    std::vector<std::string> gear;
    std::string_view account;
    std::string outcome;
  };
  // The account is tested before the selection, so an unknown one is refused even when nothing is
  // selected. In the "first failure" case e1 is acceptable for a2, yet the unknown id after it
  // turns the whole result into a refusal, with no partial Batch.
  const Case cases[] = {
      {"unknown account first", {"element:nope"}, "a9", "Choose an existing budget account."},
      {"unknown account, empty selection", {}, "a9", "Choose an existing budget account."},
      {"empty selection", {}, "a1", R"({"Batch":[]})"},
      {"unknown gear", {"element:nope"}, "a1", "A selected gear item was not found."},
      {"no days", {"element:e2"}, "a1", "Add a rate and rental days for every selected item."},
      {"already pushed to this account",
       {"element:e1"},
       "a1",
       "This account already contains a line for the selected gear."},
      {"first failure ends it",
       {"element:e1", "element:nope"},
       "a2",
       "A selected gear item was not found."},
      {"quantity at the budget limit",
       {"element:big"},
       "a2",
       R"({"Batch":[{"EditBudget":{"edit":{"Line":{"id":"gear-rental:[\"a2\",\"element:big\"]",)"
       R"("value":{"account_id":"a2","description":"Flag · 21474836 × 2 rental days",)"
       R"("quantity_hundredths":4294967200,"quantity_variable_id":null,"rate_cents":0,)"
       R"("rate_multiplier_variable_id":null,"fringe_ids":null,"fringe_enabled":false,)"
       R"("schedule_link":null,"locked":false,"unit":"Days"}}}}}]})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pushed_text(push_to_budget(p.snapshot, c.gear, c.account)), c.outcome) << c.name;
  }
  // A third day raises the count to 64424508, past the limit of 42949672. The rate is zero, so it
  // is the quantity and not the price that is refused.
  p.terms(
      R"({"gear_rentals":{"element:big":{"vendor":null,"daily_rate_cents":0,"rental_days":3}}})");
  const std::vector<std::string> big{"element:big"};
  EXPECT_EQ(pushed_text(push_to_budget(p.snapshot, big, "a2")),
            "A selected gear quantity exceeds the budget limit.");
}

TEST(RentalPush, FixtureKeysAreEscapedInTheLineIdAndKeepTheirStoredForm) {
  struct Case {
    std::string_view name;
    std::string_view node;  // a light's properties
    std::string key;        // under which its terms are stored
    std::string line_id;
  };
  const Case cases[] = {
      {"catalogue light", R"({"fixture_id":"led-cob-300"})", R"(fixture:["led-cob-300",null,300])",
       R"(gear-rental:["a1","fixture:[\"led-cob-300\",null,300]"])"},
      // "e\u0301" is "é" decomposed, keyed as typed by earlier builds too.
      {"decomposed label", R"({"label":"CAFE\u0301"})",
       R"(fixture:[null,["light","cafe)"
       "\u0301"
       R"("],null])",
       R"(gear-rental:["a1","fixture:[null,[\"light\",\"cafe)"
       "\u0301"
       R"(\"],null]"])"},
  };
  for (const Case& c : cases) {
    Production p;
    p.scene("A").account("a1");
    Overhead plan{.scene_id = "A", .name = "Plan"};
    plan.nodes.emplace("n1", OverheadNode{.kind = "light", .properties = parsed(c.node)});
    p.snapshot.overheads.emplace_back("o1", std::move(plan));
    // The terms are stored under the expected key, so a light whose derived key differed in a
    // single byte would not find its rate and days, and the push would fail.
    p.snapshot.project.settings = json::Value::Object{
        {"gear_rentals",
         json::Value::Object{
             {c.key, parsed(R"({"vendor":null,"daily_rate_cents":1,"rental_days":1})")}}}};
    const std::vector<std::string> selection{c.key};
    const auto pushed = push_to_budget(p.snapshot, selection, "a1");
    ASSERT_TRUE(pushed) << c.name << ": " << pushed_text(pushed);
    // std::get and at throw on another kind of command or an empty Batch, which fails the test
    // instead of reading a wrong value.
    const auto& edit =
        std::get<command::EditBudget>(std::get<command::Batch>(*pushed).commands.at(0));
    EXPECT_EQ(std::get<budget_edit::Line>(edit.edit).id, c.line_id) << c.name;
  }
}

}  // namespace
}  // namespace kelvo::rental_push
