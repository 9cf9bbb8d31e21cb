#include "core/budget/groups/groups.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

// "groups: id@position ... | accounts: id>group ..."
std::string filing(const Budget& budget) {
  std::string out = "groups:";
  for (const auto& entry : ordered_groups(budget)) {
    out += fmt::format(" {}@{}", entry.get().first, entry.get().second.position);
  }
  out += " | accounts:";
  for (const auto& [id, account] : budget.accounts) {
    out += fmt::format(" {}>{}", id, account.group_id.value_or("-"));
  }
  return out;
}

TEST(BudgetGroups, AssignGroupsPicksATemplateAndFilesAccounts) {
  struct Case {
    std::string_view name;
    std::vector<std::string> codes;  // accounts a, b, c, ...
    std::optional<BudgetTemplate> layout;
    std::vector<std::pair<std::string, std::uint32_t>> groups;  // existing
    std::string filed;
  };
  const Case cases[] = {
      {"narrative codes",
       {"1100", "2100", "3100"},
       std::nullopt,
       {},
       "groups: above-the-line@0 production@1 post@2 other@3 | accounts: a>above-the-line "
       "b>production c>post"},
      {"commercial codes",
       {"A", "L", "fee"},
       std::nullopt,
       {},
       "groups: production@0 director@1 talent@2 fees@3 | accounts: a>production b>director "
       "c>fees"},
      {"music video codes",
       {"100", "400", "900"},
       std::nullopt,
       {},
       "groups: production@0 post@1 other@2 | accounts: a>production b>post c>other"},
      {"no template fits",
       {"1100", "A"},
       std::nullopt,
       {},
       "groups: accounts@0 | accounts: a>accounts b>accounts"},
      {"series codes look narrative",
       {"1000", "4000"},
       std::nullopt,
       {},
       "groups: above-the-line@0 production@1 post@2 other@3 | accounts: a>above-the-line b>other"},
      {"blanks around a code",
       {" 1100 "},
       std::nullopt,
       {},
       "groups: above-the-line@0 production@1 post@2 other@3 | accounts: a>above-the-line"},
      {"missing group goes to the last",
       {"L"},
       BudgetTemplate::AicpCommercial,
       {{"production", 0}, {"misc", 5}},
       "groups: production@0 misc@5 | accounts: a>misc"},
      {"series template",
       {"1000", "5000"},
       BudgetTemplate::VerticalMicrodrama,
       {},
       "groups: series-prep@0 episode-production@1 episode-post@2 series-delivery@3 | "
       "accounts: a>series-prep b>series-delivery"},
      {"equal positions: the greater id is last",
       {"X"},
       std::nullopt,
       {{"b", 2}, {"a", 2}},
       "groups: a@2 b@2 | accounts: a>b"},
  };
  for (const Case& c : cases) {
    Budget budget{.template_ = c.layout};
    char id = 'a';
    for (const std::string& code : c.codes) budget.accounts[std::string(1, id++)] = {.code = code};
    for (const auto& [group_id, position] : c.groups)
      budget.groups[group_id] = {.position = position};
    assign_groups(budget);
    EXPECT_EQ(filing(budget), c.filed) << c.name;
    EXPECT_EQ(budget.template_, c.layout) << c.name;
    const Budget once = budget;
    assign_groups(budget);
    EXPECT_EQ(budget, once) << c.name;
  }
}

TEST(BudgetGroups, FiledAccountsAndEmptyBudgetsAreLeftAlone) {
  Budget empty;
  assign_groups(empty);
  EXPECT_TRUE(empty.groups.empty());

  // An already filed account with an odd code blocks every template, yet is
  // not refiled, even though its group is gone.
  Budget budget;
  budget.accounts["a"] = {.code = "1100"};
  budget.accounts["b"] = {.code = "odd", .group_id = "deleted"};
  assign_groups(budget);
  EXPECT_EQ(filing(budget), "groups: accounts@0 | accounts: a>accounts b>deleted");
}

TEST(BudgetGroups, FollowScheduleSetsEveryShootDaysVariable) {
  struct Case {
    std::uint64_t days;
    std::uint32_t hundredths;
  };
  const Case cases[] = {
      {0, 0}, {25, 2500}, {42'949'672, 4'294'967'200}, {42'949'673, 4'294'967'295}};
  for (const Case& c : cases) {
    Budget budget;
    budget.variables["a"] = {.name = "SHOOT_DAYS", .hundredths = 7};
    budget.variables["b"] = {.name = " shoot_days\t", .hundredths = 7};
    budget.variables["c"] = {.name = "shoot days", .hundredths = 7};
    budget.variables["d"] = {.name = "shoot_days2", .hundredths = 7};
    follow_schedule(budget, c.days);
    EXPECT_EQ(budget.variables["a"].hundredths, c.hundredths) << c.days;
    EXPECT_EQ(budget.variables["b"].hundredths, c.hundredths) << c.days;
    EXPECT_EQ(budget.variables["c"].hundredths, 7U) << c.days;
    EXPECT_EQ(budget.variables["d"].hundredths, 7U) << c.days;
  }
}

}  // namespace
}  // namespace kelvo
