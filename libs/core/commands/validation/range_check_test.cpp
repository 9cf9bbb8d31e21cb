/*
 * Runs the range checks over tables of inputs, each row giving either the exact sentence expected
 * or none. Small helpers build the JSON values and commands, so a row shows only the value under
 * test. The expected sentences and the limit are mostly spelled out here instead of being taken
 * from the code under test, so a change of wording or bound shows up as a failure. Results are
 * compared as whole optionals, which tells a wrong sentence from a missing one.
 */
#include "core/commands/validation/range_check.hpp"

#include "core/commands/validation/validate.hpp"
#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::wire {
namespace {

constexpr std::string_view json_refusal =
    "Project JSON exceeds the supported JavaScript integer range.";
constexpr std::string_view rate_refusal =
    "The rate exceeds the supported JavaScript integer range.";
// Written out instead of using max_safe_integer, so that changing that constant fails these tests.
constexpr std::int64_t limit = 9'007'199'254'740'991;

// A text that does not parse marks the test as failed but does not stop it: ADD_FAILURE is not
// fatal, and the default Value lets the remaining rows run.
json::Value parsed(std::string_view text) {
  auto value = json::parse(text);
  if (!value) ADD_FAILURE() << text << ": " << json::to_string(value.error());
  return value ? *value : json::Value{};
}

// Gives the sentence the return type of the checks, so it can stand beside std::nullopt in a
// conditional and in the tables.
std::optional<std::string> refusal(std::string_view sentence) { return std::string(sentence); }

TEST(CheckJson, OnlyIntegersHeldAsIntegersAreBounded) {
  struct Case {
    std::string_view json;
    bool refused;
  };
  // Each end is pinned by two neighbours, the last value that passes and the first that is
  // refused. 18446744073709551615 does not fit a signed 64-bit integer, so it exercises the
  // unsigned comparison.
  const Case cases[] = {
      {"9007199254740991", false},
      {"-9007199254740991", false},
      {"9007199254740992", true},
      {"-9007199254740992", true},  // the lower end is -(2^53 - 1), not -2^53
      {"18446744073709551615", true},
      {R"({"a":[1,{"b":9007199254740992}]})", true},  // nested anywhere
      {"9007199254740992.0", false},                  // floats pass
      {"9.007199254740992e15", false},
      {"1e300", false},
      {R"("9007199254740992")", false},             // a string holding it
      {R"({"99999999999999999999999":1})", false},  // keys are never checked
      {R"([null,true,"x",{"deep":[[[-5]]]}])", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_json(parsed(c.json)), c.refused ? refusal(json_refusal) : std::nullopt)
        << c.json;
  }
}

// Only the rate is set. The rows that expect none therefore also expect check_command to accept a
// Person with its other fields at their defaults.
Command person_with_rate(std::optional<std::int64_t> cents) {
  return Command{command::SetPerson{.id = "p1", .value = Person{.rate_cents = cents}}};
}

// The account and description are filled in because a budget edit is also validated; with them in
// place only the id and the rate decide the result.
Command line_with_rate(std::string id, std::int64_t cents) {
  BudgetLine line{.account_id = "a1", .description = "Director", .rate_cents = cents};
  return Command{
      command::EditBudget{.edit = budget_edit::Line{{.id = std::move(id), .value = line}}}};
}

Command batch(std::vector<Command> members) {
  return Command{command::Batch{.commands = std::move(members)}};
}

TEST(CheckCommand, BoundsMoneyAndFreeJsonAndRefusesTheDedicatedKinds) {
  struct Case {
    std::string_view what;
    Command command;
    std::optional<std::string> expected;
  };
  // The number too large sits second in an array, so the search has to go past an element that
  // passes.
  Element element{.metadata = parsed(R"({"sizes":[1,9007199254740992]})")};
  Overhead overhead;
  // Indexing creates the node. Its value is one below the lower end, so this row covers the
  // negative side of the JSON check.
  overhead.nodes["n2"].properties = parsed(R"({"watts":-9007199254740992})");
  // The two person rows without a rate differ: one holds a Person whose rate is absent, the other
  // holds no Person at all, so an empty optional is met at two depths. The row with three batches
  // goes through command_refusal four times before the rate is reached.
  const Case cases[] = {
      {"rate at the bound", person_with_rate(limit), std::nullopt},
      {"rate at minus the bound", person_with_rate(-limit), std::nullopt},
      {"rate above the bound", person_with_rate(limit + 1), refusal(rate_refusal)},
      {"rate below minus the bound", person_with_rate(-limit - 1), refusal(rate_refusal)},
      {"person without a rate", person_with_rate(std::nullopt), std::nullopt},
      {"person deleted", Command{command::SetPerson{.id = "p1"}}, std::nullopt},
      {"element metadata", Command{command::SetElement{.id = "e1", .value = element}},
       refusal(json_refusal)},
      {"overhead node properties", Command{command::SetOverhead{.id = "o1", .value = overhead}},
       refusal(json_refusal)},
      {"project settings",
       Command{command::SetProjectDetails{
           .value = ProjectDetails{.settings = parsed(R"({"n":9007199254740992})")}}},
       refusal(json_refusal)},
      {"asset set", Command{command::SetAsset{.id = "a1"}},
       refusal("Use the project asset import command.")},
      {"enrollment removed", Command{command::SetLiveEnrollment{}},
       refusal("Use the dedicated Live enrollment controls.")},
      {"asset second in a batch",
       batch({person_with_rate(1), Command{command::SetAsset{.id = "a1"}}}),
       refusal("Use the project asset import command.")},
      {"three batches deep", batch({batch({batch({person_with_rate(limit + 1)})})}),
       refusal(rate_refusal)},
      // The bound comes before validation, which would refuse the blank id too.
      {"line rate beyond the bound", line_with_rate("", limit + 1), refusal(rate_refusal)},
      {"line rate in range", line_with_rate("l1", 5'000), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_command(c.command), c.expected) << c.what;
  }
}

TEST(CheckCommand, BudgetEditsAreValidatedAndKeepTheBareSentence) {
  // An edit with an id of one space and no value, so it has no rate to bound and only validation
  // can refuse it.
  const Command deletion{command::EditBudget{.edit = budget_edit::Line{{.id = " "}}}};
  const auto valid = validate(deletion);
  // Has to be fatal, because valid.error() below may be read only when `valid` holds an error.
  ASSERT_FALSE(valid) << "a blank line id must be refused by validation";
  EXPECT_EQ(check_command(deletion), std::string(to_string(valid.error())));
  // The first member passes, so the sentence must come from the second one and reach the caller
  // unchanged through the batch.
  EXPECT_EQ(check_command(batch({person_with_rate(1), deletion})),
            std::string(to_string(valid.error())))
      << "inside a batch";
  EXPECT_FALSE(check_command(deletion)->starts_with("Invalid command: "));
}

TEST(CheckSnapshot, ChecksTheListedFieldsInOrder) {
  // Holds one rate at each end of the range, so the base that the later cases spoil already sits
  // on both bounds.
  ProjectSnapshot clean;
  clean.people.emplace_back("p1", Person{.rate_cents = limit});
  clean.budget.lines["l1"].rate_cents = -limit;
  EXPECT_EQ(check_snapshot(clean), std::nullopt);

  ProjectSnapshot both = clean;
  both.budget.payments["pay1"].amount_cents = limit + 1;
  EXPECT_EQ(check_snapshot(both), refusal(rate_refusal));
  // The oversized payment stays in place, so the snapshot now has two violations and the changed
  // answer shows which one is found first.
  both.project.settings = parsed(R"({"limit":9007199254740992})");
  EXPECT_EQ(check_snapshot(both), refusal(json_refusal)) << "settings come first";

  struct Case {
    std::string_view what;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*spoil)(ProjectSnapshot&);
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"shoot-day weather",
       [](ProjectSnapshot& s) {
         // The shift is done on a 64-bit unsigned value, as 1 << 60 would overflow an int. The
         // result, 1152921504606846976, is far above the limit.
         s.shoot_days.emplace_back("d1", ShootDay{.weather = json::Value(std::uint64_t{1} << 60)});
       },
       refusal(json_refusal)},
      {"purchase order",
       [](ProjectSnapshot& s) { s.budget.purchase_orders["po"].amount_cents = -limit - 1; },
       refusal(rate_refusal)},
      {"an unlisted field: board settings",
       [](ProjectSnapshot& s) {
         s.boards.emplace_back("b1", Board{});
         s.budget.accounts["a1"] = BudgetAccount{};
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    // Each row starts from a fresh copy, so the damage done by one row does not carry into the
    // next.
    ProjectSnapshot spoiled = clean;
    c.spoil(spoiled);
    EXPECT_EQ(check_snapshot(spoiled), c.expected) << c.what;
  }
}

TEST(CheckAvScript, RefusesATotalOfTwoToTheFiftyThirdSeconds) {
  const std::optional<std::string> duration_refusal =
      "The AV script duration exceeds the desktop interface's numeric range.";
  struct Case {
    std::uint64_t total;
    std::optional<std::string> refused;
  };
  // UINT64_MAX would read as -1 if the comparison were made signed, and its row would then fail.
  const Case cases[] = {
      {0, std::nullopt},
      {static_cast<std::uint64_t>(limit), std::nullopt},  // the largest exact integer
      {static_cast<std::uint64_t>(limit) + 1, duration_refusal},
      {UINT64_MAX, duration_refusal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(check_av_script(AvScript{.total_duration_seconds = c.total}), c.refused)
        << "total " << c.total;
  }
}

}  // namespace
}  // namespace kelvo::wire
