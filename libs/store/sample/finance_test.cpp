/*
 * Builds the sample budget from small made-up cast and crew tables and checks the resulting edits
 * by position, by id and by field. budget_of runs append_budget into a batch of commands and
 * unwraps it into Edits, whose find then looks a record up by type and id. Two tests pass thirteen
 * cast members and four crew; the other three pass empty spans, so what they find comes from the
 * fixed tables alone. Nothing is applied to a store here.
 */
#include "store/sample/finance.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kelvo::store::sample {
namespace {

// The budget's edits by kind and id, for looking them up.
struct Edits {
  // Kept in batch order, so a test on the order can index it directly.
  std::vector<BudgetEdit> all;
  template <class Edit>
  const Edit* find(std::string_view id) const {
    // The type and the id must both match, so records of two kinds may share an id. The pointer is
    // into `all` and is good only while this Edits lives.
    for (const BudgetEdit& edit : all)
      if (const auto* e = std::get_if<Edit>(&edit); e && e->id == id) return e;
    return nullptr;
  }
};

Edits budget_of(std::span<const CastLineSource> cast, std::span<const CrewLineSource> crew) {
  std::vector<Command> commands;
  append_budget(commands, cast, crew);
  Edits edits;
  // std::get throws on any other kind of command, so this also proves the batch holds budget edits
  // only.
  for (const Command& c : commands) edits.all.push_back(std::get<command::EditBudget>(c).edit);
  return edits;
}

std::vector<CastLineSource> thirteen_cast() {
  std::vector<CastLineSource> cast;
  // One past the twelve numbers that get a line, so cast-13 shows where the cut falls.
  for (std::uint32_t n = 1; n <= 13; ++n)
    cast.push_back({"cast-" + std::to_string(n), n, "Actor " + std::to_string(n), "Role"});
  return cast;
}

const std::vector<CrewLineSource> crew = {
    {"crew-ana", "Ana Ruiz", "Camera", "Camera operator", 650},
    {"crew-bo", "Bo Price", "Production", "Producer", 0},
    {"crew-cy", "Cy Lane", "Safety and catering", "Medic", 300},
    {"crew-di", "Di Moss", "camera", "Loader", 200},  // departments match exactly
};

TEST(SampleBudget, EditsInTheirFixedOrderAndNumber) {
  const Edits edits = budget_of(thirteen_cast(), crew);
  // Template, 4 groups, 7 fringes, 2 variables, 14 accounts, 12 cast lines,
  // 3 paid crew, 26 table lines, 4 orders with 4 payments.
  ASSERT_EQ(edits.all.size(), 1u + 4 + 7 + 2 + 14 + 12 + 3 + 26 + 8);
  EXPECT_EQ(std::get<budget_edit::Template>(edits.all[0]).value, BudgetTemplate::IndieNarrative);
  // Index 0 is the template and 1 to 4 are the groups, so this is the last group; positions count
  // from zero.
  EXPECT_EQ(std::get<budget_edit::Group>(edits.all[4]).value->position, 3u);
  EXPECT_TRUE(std::holds_alternative<budget_edit::Payment>(edits.all.back()));
}

TEST(SampleBudget, AccountsAreFiledByTheTemplate) {
  const Edits edits = budget_of({}, {});
  struct Case {
    std::string_view code, group;
  };
  const Case cases[] = {{"1100", "above-the-line"},
                        {"1400", "above-the-line"},
                        {"2900", "production"},
                        {"3100", "post"}};
  for (const Case& c : cases) {
    const auto* account = edits.find<budget_edit::Account>(c.code);
    ASSERT_TRUE(account) << c.code;
    EXPECT_EQ(account->value->group_id, c.group) << c.code;
  }
}

TEST(SampleBudget, PrincipalsAndPaidCrewGetScheduleLinkedLines) {
  const Edits edits = budget_of(thirteen_cast(), crew);
  const auto* principal = edits.find<budget_edit::Line>("line-cast-12");
  ASSERT_TRUE(principal);
  EXPECT_EQ(principal->value->description, "Actor 12 as Role");
  EXPECT_EQ(principal->value->account_id, "1400");
  EXPECT_EQ(principal->value->rate_cents, 120'000);
  // Nullopt leaves the fringes to the account, while an empty list, as on the table lines, means
  // none at all.
  EXPECT_EQ(principal->value->fringe_ids, std::nullopt) << "the account's fringes apply";
  EXPECT_EQ(principal->value->schedule_link, ScheduleLink{schedule_link::Cast{"cast-12"}});
  EXPECT_FALSE(edits.find<budget_edit::Line>("line-cast-13")) << "a day player";

  struct Case {
    std::string_view id;
    std::optional<std::string_view> account;
    std::int64_t rate_cents;
  };
  // Day rates are whole dollars and lines hold cents, so 650 becomes 65'000.
  const Case cases[] = {
      {"line-crew-ana", "2200", 65'000},
      {"line-crew-bo", std::nullopt, 0},  // no rate: covered by a flat line
      {"line-crew-cy", "2900", 30'000},
      {"line-crew-di", "2900", 20'000},
  };
  for (const Case& c : cases) {
    const auto* line = edits.find<budget_edit::Line>(c.id);
    // Fails both for a missing line and for an unwanted one; the continue then passes over the
    // member who rightly has no line to read.
    ASSERT_EQ(line != nullptr, c.account.has_value()) << c.id;
    if (!line) continue;
    EXPECT_EQ(line->value->account_id, *c.account) << c.id;
    EXPECT_EQ(line->value->rate_cents, c.rate_cents) << c.id;
    EXPECT_EQ(line->value->unit, BudgetUnit::Days) << c.id;
    EXPECT_EQ(line->value->fringe_ids, std::nullopt) << c.id;
  }
  EXPECT_EQ(edits.find<budget_edit::Line>("line-crew-ana")->value->description,
            "Ana Ruiz, Camera operator");
}

TEST(SampleBudget, TableLinesCarryNoFringesAndShootDaysByVariable) {
  const Edits edits = budget_of({}, {});
  const auto* camera = edits.find<budget_edit::Line>("camera-package");
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->value->fringe_ids, std::vector<std::string>{}) << "even on a fringed account";
  // Hundredths of a unit, so 300 is a quantity of 3.
  EXPECT_EQ(camera->value->quantity_hundredths, 300u);
  EXPECT_EQ(camera->value->quantity_variable_id, std::nullopt);
  const auto* catering = edits.find<budget_edit::Line>("catering");
  ASSERT_TRUE(catering);
  // The variable supplies the quantity, so the fixed one is zero.
  EXPECT_EQ(catering->value->quantity_hundredths, 0u);
  EXPECT_EQ(catering->value->quantity_variable_id, "SHOOT_DAYS");
  EXPECT_EQ(catering->value->schedule_link, std::nullopt);
}

TEST(SampleBudget, OrdersAreLowerCaseIdsAndEachHasItsDeposit) {
  const Edits edits = budget_of({}, {});
  const auto* order = edits.find<budget_edit::PurchaseOrder>("po-0101");
  ASSERT_TRUE(order);
  EXPECT_EQ(order->value->number, "PO-0101");
  EXPECT_EQ(order->value->amount_cents, 2'850'000);
  const auto* payment = edits.find<budget_edit::Payment>("payment-camera-package");
  ASSERT_TRUE(payment);
  EXPECT_EQ(payment->value->purchase_order_id, "po-0101");
  EXPECT_EQ(payment->value->line_id, "camera-package");
  EXPECT_EQ(payment->value->payment_number, std::nullopt);
  // A third of the order: 2'850'000 / 3 = 950'000.
  EXPECT_EQ(payment->value->amount_cents, 950'000);
  EXPECT_EQ(text_form(payment->value->date), "2027-09-06");
  EXPECT_EQ(payment->value->description, order->value->vendor + " deposit");
}

}  // namespace
}  // namespace kelvo::store::sample
