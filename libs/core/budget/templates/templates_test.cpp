#include "core/budget/templates/templates.hpp"

#include "core/budget/evaluate/evaluate.hpp"
#include "core/budget/groups/groups.hpp"
#include "core/budget/summary/summary.hpp"
#include "core/json/json.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo {
namespace {

std::string edit_list(const std::vector<BudgetEdit>& edits) {
  std::string out;
  for (const BudgetEdit& edit : edits) out += json::to_text(edit) + "\n";
  return out;
}

TEST(BudgetTemplates, EachLayoutYieldsItsFixedEdits) {
  struct Case {
    BudgetTemplate layout;
    std::size_t edits, groups, accounts, variables;
  };
  const Case cases[] = {
      {BudgetTemplate::AicpCommercial, 33, 4, 15, 5},
      {BudgetTemplate::IndieNarrative, 22, 4, 4, 5},
      {BudgetTemplate::MusicVideoOrShort, 22, 3, 5, 5},
      {BudgetTemplate::VerticalMicrodrama, 26, 4, 7, 6},
  };
  for (const Case& c : cases) {
    Budget budget;
    for (const BudgetEdit& edit : template_edits(c.layout, 3))
      static_cast<void>(apply_edit(budget, edit));
    const auto name = json::to_text(c.layout);
    EXPECT_EQ(template_edits(c.layout, 3).size(), c.edits) << name;
    EXPECT_EQ(budget.groups.size(), c.groups) << name;
    EXPECT_EQ(budget.accounts.size(), c.accounts) << name;
    EXPECT_EQ(budget.variables.size(), c.variables) << name;
    EXPECT_EQ(budget.fringes.size(), 8U) << name;
    EXPECT_EQ(budget.template_, c.layout) << name;
    for (const auto& [id, account] : budget.accounts) {
      EXPECT_TRUE(account.group_id && budget.groups.contains(*account.group_id))
          << name << " " << id;
    }
  }
}

TEST(BudgetTemplates, IndieNarrativeWritesEveryRecordInOrder) {
  EXPECT_EQ(edit_list(template_edits(BudgetTemplate::IndieNarrative, 0)),
            R"({"Template":{"value":"IndieNarrative"}}
{"Group":{"id":"above-the-line","value":{"name":"Above the line","position":0}}}
{"Group":{"id":"production","value":{"name":"Production","position":1}}}
{"Group":{"id":"post","value":{"name":"Post","position":2}}}
{"Group":{"id":"other","value":{"name":"Other","position":3}}}
{"Account":{"id":"1000","value":{"code":"1000","name":"Above the line","fringe_ids":[],"group_id":"above-the-line"}}}
{"Account":{"id":"2000","value":{"code":"2000","name":"Production","fringe_ids":[],"group_id":"production"}}}
{"Account":{"id":"3000","value":{"code":"3000","name":"Post-production","fringe_ids":[],"group_id":"post"}}}
{"Account":{"id":"4000","value":{"code":"4000","name":"Other","fringe_ids":[],"group_id":"other"}}}
{"Variable":{"id":"SHOOT_DAYS","value":{"name":"SHOOT_DAYS","hundredths":0}}}
{"Variable":{"id":"PREP_DAYS","value":{"name":"PREP_DAYS","hundredths":200}}}
{"Variable":{"id":"WRAP_DAYS","value":{"name":"WRAP_DAYS","hundredths":100}}}
{"Variable":{"id":"OT_MULT","value":{"name":"OT_MULT","hundredths":150}}}
{"Variable":{"id":"CONTINGENCY","value":{"name":"CONTINGENCY","hundredths":1000}}}
{"Fringe":{"id":"fica","value":{"name":"FICA","basis_points":0}}}
{"Fringe":{"id":"medicare","value":{"name":"Medicare","basis_points":0}}}
{"Fringe":{"id":"fui","value":{"name":"FUI","basis_points":0}}}
{"Fringe":{"id":"sui","value":{"name":"SUI","basis_points":0}}}
{"Fringe":{"id":"workers-comp","value":{"name":"Workers’ compensation","basis_points":0}}}
{"Fringe":{"id":"payroll","value":{"name":"Payroll handling","basis_points":0}}}
{"Fringe":{"id":"sag-ph","value":{"name":"SAG-AFTRA pension and health","basis_points":0}}}
{"Fringe":{"id":"iatse-ph","value":{"name":"IATSE pension and health","basis_points":0}}}
)");
}

TEST(BudgetTemplates, AccountRowsOfTheOtherLayouts) {
  struct Case {
    BudgetTemplate layout;
    std::string rows;
  };
  const Case cases[] = {
      {BudgetTemplate::AicpCommercial,
       "A Pre-production crew|B Shooting crew|C Prep and wrap costs|D Locations|"
       "E Props, wardrobe and animals|F Studio expenses|G Art department crew|"
       "H Art department costs|I Rental equipment|J Media|K Other production costs|"
       "L Director fees|M Talent|FEE Production fee|INS Insurance|"},
      {BudgetTemplate::MusicVideoOrShort,
       "100 Prep|200 Crew and talent|300 Equipment and locations|400 Post-production|"
       "500 Insurance and contingency|"},
      {BudgetTemplate::VerticalMicrodrama,
       "1000 Series development and prep|2100 Episode cast|2200 Episode crew|"
       "2300 Episode locations and equipment|3100 Episode editorial and sound|"
       "3200 Episode finishing and versions|4100 Series delivery and insurance|"},
  };
  for (const Case& c : cases) {
    std::string rows;
    for (const TemplateAccountRow& row : template_account_rows(c.layout)) {
      rows += fmt::format("{} {}|", row.code, row.name);
    }
    EXPECT_EQ(rows, c.rows) << json::to_text(c.layout);
  }
  std::string groups;
  for (const TemplateGroupRow& row : template_group_rows(BudgetTemplate::VerticalMicrodrama)) {
    groups += fmt::format("{} {}|", row.id, row.name);
  }
  EXPECT_EQ(groups,
            "series-prep Series development and prep|episode-production Episode production|"
            "episode-post Episode post-production|series-delivery Series delivery and overhead|");
}

TEST(BudgetTemplates, ShootDaysSaturateAndEpisodesFollowContingency) {
  struct Case {
    std::uint32_t shoot_days;
    std::uint32_t hundredths;
  };
  const Case cases[] = {
      {0, 0}, {12, 1200}, {42'949'672, 4'294'967'200}, {42'949'673, 4'294'967'295}};
  for (const Case& c : cases) {
    const auto edits = template_edits(BudgetTemplate::VerticalMicrodrama, c.shoot_days);
    const auto& shoot = std::get<budget_edit::Variable>(edits[12]);
    EXPECT_EQ(shoot.id, "SHOOT_DAYS");
    EXPECT_EQ(shoot.value->hundredths, c.hundredths) << c.shoot_days;
    const auto& episodes = std::get<budget_edit::Variable>(edits[17]);
    EXPECT_EQ(json::to_text(episodes.value), R"({"name":"EPISODES","hundredths":6000})");
    EXPECT_EQ(std::get<budget_edit::Variable>(edits[16]).id, "CONTINGENCY");
  }
}

TEST(BudgetTemplates, ReplacingRemovesReferrersFirstThenLaysTheLayout) {
  const auto on_empty = replace_template_edits(Budget{}, BudgetTemplate::MusicVideoOrShort);
  EXPECT_EQ(json::to_text(on_empty.front()), R"({"Template":{"value":null}})");
  EXPECT_EQ(on_empty.size(), 23U);

  Budget budget;
  for (const BudgetEdit& edit : template_edits(BudgetTemplate::IndieNarrative, 5)) {
    static_cast<void>(apply_edit(budget, edit));
  }
  budget.lines["l1"] = {.account_id = "1000", .description = "d"};
  budget.purchase_orders["po1"] = {.line_id = "l1", .number = "1", .vendor = "v"};
  budget.payments["p1"] = {.line_id = "l1", .description = "d"};
  const auto edits = replace_template_edits(budget, BudgetTemplate::IndieNarrative);
  const std::string text = edit_list(edits);
  EXPECT_TRUE(text.starts_with(R"({"Payment":{"id":"p1","value":null}}
{"PurchaseOrder":{"id":"po1","value":null}}
{"Line":{"id":"l1","value":null}}
{"Account":{"id":"1000","value":null}}
)")) << text;
  // 4 records, 4 accounts, 4 groups, 8 fringes and 5 variables go, then the
  // clearing and the 22 edits of the layout.
  EXPECT_EQ(edits.size(), 4U + 3 + 4 + 8 + 5 + 1 + 22);
  for (const BudgetEdit& edit : edits) static_cast<void>(apply_edit(budget, edit));
  Budget fresh;
  for (const BudgetEdit& edit : template_edits(BudgetTemplate::IndieNarrative, 0)) {
    static_cast<void>(apply_edit(fresh, edit));
  }
  EXPECT_EQ(budget, fresh);
}

TEST(BudgetTemplateGroups, FilesCodesByShapeAndFirstCharacter) {
  struct Case {
    BudgetTemplate layout;
    std::string_view code;
    std::optional<std::string_view> group;
  };
  using enum BudgetTemplate;
  const Case cases[] = {
      {AicpCommercial, " m ", "talent"},
      {AicpCommercial, "ins", "fees"},
      {AicpCommercial, "FEES", std::nullopt},
      {AicpCommercial, "", std::nullopt},
      {AicpCommercial, "  ", std::nullopt},
      {AicpCommercial, "k", "production"},
      {AicpCommercial, "N", std::nullopt},
      {AicpCommercial, "AB", std::nullopt},
      {AicpCommercial, "l", "director"},
      {IndieNarrative, "0999", std::nullopt},
      {IndieNarrative, "5000", "other"},
      {IndieNarrative, "123", std::nullopt},
      {IndieNarrative, "12345", std::nullopt},
      {IndieNarrative, "\uFF11\uFF12\uFF13\uFF14", std::nullopt},
      {IndieNarrative, "\u30001234\u2003", "above-the-line"},
      {MusicVideoOrShort, "450", "post"},
      {MusicVideoOrShort, "000", std::nullopt},
      {MusicVideoOrShort, "399", "production"},
      {VerticalMicrodrama, "5100", std::nullopt},
      {VerticalMicrodrama, "4999", "series-delivery"},
      {VerticalMicrodrama, "2999", "episode-production"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(group_for(c.layout, c.code), c.group)
        << json::to_text(c.layout) << " '" << c.code << "'";
  }
}

// Lines priced identically in every layout, on its first two accounts:
//   L1 10 x 123.45 with FICA 6.2 % + Medicare 1.45 %: base 123,450, fringe
//      94,439,250 / 10,000 = 9,444.4 -> 9,444;
//   L2 SHOOT_DAYS (25 days after the read) x 450.00: base 1,125,000, no fringe
//      (the layout's accounts carry none);
//   L3 2.5 x 1 cent with SUI at 50 %: base 2.5 -> 3, fringe 1.5 -> 2;
//   L4 1 x 100.00 with FICA listed but fringes off: base 10,000.
// Estimated 1,267,899; contingency 10 % = 126,789.9 -> 126,790.
TEST(BudgetTemplates, EveryLayoutEvaluatesAndSummarisesToExactCents) {
  for (const BudgetTemplate layout : json::enumerators<BudgetTemplate>) {
    Budget budget;
    for (const BudgetEdit& edit : template_edits(layout, 0))
      static_cast<void>(apply_edit(budget, edit));
    const auto set_fringe = [&](std::string id, std::uint32_t bp) {
      budget_edit::Fringe edit;
      edit.id = id;
      edit.value = BudgetFringe{.name = budget.fringes.at(id).name, .basis_points = bp};
      static_cast<void>(apply_edit(budget, edit));
    };
    set_fringe("fica", 620);
    set_fringe("medicare", 145);
    set_fringe("sui", 5000);
    const std::string first(template_account_rows(layout)[0].code);
    const std::string second(template_account_rows(layout)[1].code);
    budget.lines["L1"] = {.account_id = first,
                          .description = "Lead",
                          .quantity_hundredths = 1000,
                          .rate_cents = 12345,
                          .fringe_ids = std::vector<std::string>{"fica", "medicare"}};
    budget.lines["L2"] = {.account_id = second,
                          .description = "Crew",
                          .quantity_hundredths = 1,
                          .quantity_variable_id = "SHOOT_DAYS",
                          .rate_cents = 45000};
    budget.lines["L3"] = {.account_id = second,
                          .description = "Odd",
                          .quantity_hundredths = 250,
                          .rate_cents = 1,
                          .fringe_ids = std::vector<std::string>{"sui"}};
    budget.lines["L4"] = {.account_id = first,
                          .description = "Flat",
                          .quantity_hundredths = 100,
                          .rate_cents = 10000,
                          .fringe_ids = std::vector<std::string>{"fica"},
                          .fringe_enabled = false};
    follow_schedule(budget, 25);
    const auto name = json::to_text(layout);

    const auto evaluated = evaluate(budget, {});
    ASSERT_TRUE(evaluated) << name << ": " << to_string(evaluated.error());
    EXPECT_EQ(evaluated->lines.at("L1").totals.fringe_cents, 9444) << name;
    EXPECT_EQ(evaluated->lines.at("L2").quantity_hundredths, 2500U) << name;
    EXPECT_EQ(evaluated->lines.at("L3").totals.base_cents, 3) << name;
    EXPECT_EQ(evaluated->lines.at("L3").totals.fringe_cents, 2) << name;
    EXPECT_EQ(evaluated->totals, (CostTotals{.base_cents = 1'258'453,
                                             .fringe_cents = 9'446,
                                             .estimated_cents = 1'267'899,
                                             .variance_cents = 1'267'899}))
        << name;
    EXPECT_EQ(evaluated->accounts.at(first).estimated_cents, 123'450 + 9'444 + 10'000) << name;
    EXPECT_EQ(evaluated->accounts.at(second).estimated_cents, 1'125'000 + 5) << name;

    const auto summary = summarize(budget, {});
    ASSERT_TRUE(summary) << name << ": " << to_string(summary.error());
    EXPECT_EQ(summary->subtotal_cents, 1'267'899) << name;
    EXPECT_EQ(summary->contingency_basis_points, 1000U) << name;
    EXPECT_EQ(summary->contingency_cents, 126'790) << name;
    EXPECT_EQ(summary->total_cents, 1'394'689) << name;
    EXPECT_EQ(summary->groups.size(), template_group_rows(layout).size()) << name;
    const AccountSummary& account = summary->accounts.at(first);
    EXPECT_EQ(account.labor_base_cents, 123'450) << name;  // L4 carries no fringe
    ASSERT_EQ(account.fringes.size(), 2U) << name;
    EXPECT_EQ(account.fringes[0].amount_cents, 7'654) << name;  // 7,653.9
    EXPECT_EQ(account.fringes[1].amount_cents, 1'790) << name;  // 1,790.025
  }
}

}  // namespace
}  // namespace kelvo
