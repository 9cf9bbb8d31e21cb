/*
 * Applies the built-in templates through the app's commands and then inspects what was stored by
 * querying the project database directly. Most tests set up and act inside a block that closes the
 * app before the database is queried. Initializing and replacing are compared on the same
 * schedule, and the remaining tests cover refusals, published events and undo.
 */
#include "desktop/finance/budget_templates.hpp"

#include "core/budget/edit.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::RecordingEvents;
using testing::TestApp;

// The budget's whole stored text, so comparing two results of this query also catches a changed id
// or a reordered key.
constexpr std::string_view stored_budget = "SELECT budget_json FROM finance";
// Looks the variable up by its name, so the tests need not know the id the template gives it. The
// figure is in hundredths: three days read as 300.
constexpr std::string_view stored_shoot_days =
    "SELECT CAST(v.value ->> '$.hundredths' AS TEXT) FROM finance, json_each(budget_json, "
    "'$.variables') v "
    "WHERE v.value ->> '$.name' = 'SHOOT_DAYS'";

Command edit(BudgetEdit budget_edit) {
  return Command{command::EditBudget{.edit = std::move(budget_edit)}};
}

Command shoot_day(std::string id, std::uint32_t number) {
  return Command{command::SetShootDay{
      .id = std::move(id),
      .value = ShootDay{.day_num = number, .date = *Date::from_calendar(2026, 3, number)}}};
}

// An ASSERT leaves only the function it stands in. A failed edit stops this loop and marks the
// test as failed, but the calling test carries on.
void apply_all(TestApp& app, const std::vector<Command>& commands) {
  for (const Command& c : commands)
    ASSERT_EQ(testing::edit_failure(app, c), "") << json::to_text(c);
}

std::vector<Command> three_days() {
  return {shoot_day("d1", 1), shoot_day("d2", 2), shoot_day("d3", 3)};
}

// A line with an order and a payment against it.
std::vector<Command> spent_budget() {
  // Each record comes after the one it refers to: account, line, order, then the payment that
  // names both the line and the order.
  return {
      edit(budget_edit::Account{
          {.id = "a1", .value = BudgetAccount{.code = "2100", .name = "Camera"}}}),
      edit(budget_edit::Line{{.id = "l1",
                              .value = BudgetLine{.account_id = "a1",
                                                  .description = "Camera package",
                                                  .quantity_hundredths = 100,
                                                  .rate_cents = 90'000}}}),
      edit(budget_edit::PurchaseOrder{{.id = "po1",
                                       .value = PurchaseOrder{.line_id = "l1",
                                                              .number = "PO-1",
                                                              .vendor = "Panavision",
                                                              .amount_cents = 90'000}}}),
      edit(budget_edit::Payment{{.id = "pay1",
                                 .value = Payment{.line_id = "l1",
                                                  .purchase_order_id = "po1",
                                                  .date = *Date::from_calendar(2026, 3, 1),
                                                  .description = "Deposit",
                                                  .amount_cents = 45'000}}}),
  };
}

// The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string template_args(std::string_view layout) {
  return fmt::format(R"({{"template":"{}"}})", layout);
}

TEST(InitializeBudgetTemplate, LaysTheTemplateOutWithTheShootDaysAndPublishesItsEventsOnce) {
  DiskProject project;
  {
    TestApp app(project.folder, true);
    apply_all(app, three_days());
    // Drops the events of the three set-up edits, so that the list checked below holds the
    // template's own and nothing else.
    app.events.clear();
    const Reply reply = app.invoke("initialize_budget_template", template_args("IndieNarrative"));
    ASSERT_TRUE(reply.ok) << reply.json;
    // The undo depth of 4 is the three shoot days plus one: the template's whole batch counts as a
    // single step. The second event must carry the very JSON the caller got as its reply.
    EXPECT_EQ(app.events.emitted(), (std::vector<RecordingEvents::Emitted>{
                                        {"history-changed", R"({"undo_depth":4,"redo_depth":0})"},
                                        {"project-events", reply.json}}));
  }
  EXPECT_EQ(project.query_text(stored_shoot_days), "300");
  EXPECT_EQ(project.query_text("SELECT budget_json ->> '$.template' FROM finance"),
            "IndieNarrative");
  EXPECT_EQ(project.query_text(
                "SELECT CAST(count(*) AS TEXT) FROM finance, json_each(budget_json, '$.fringes')"),
            "8");
}

TEST(InitializeBudgetTemplate, RefusesABudgetHoldingAnythingAndChangesNothing) {
  // Neither case holds an account or a line. The first has no records at all, only the marker,
  // which is already enough to make the budget differ from an empty one.
  const std::vector<std::pair<std::string, Command>> cases = {
      {"a template marker", edit(budget_edit::Template{.value = BudgetTemplate::AicpCommercial})},
      {"one variable",
       edit(budget_edit::Variable{{.id = "v1", .value = BudgetVariable{.name = "X"}}})},
  };
  for (const auto& [what, held] : cases) {
    DiskProject project;
    {
      TestApp app(project.folder, true);
      apply_all(app, {held});
      app.events.clear();
      EXPECT_EQ(app.invoke("initialize_budget_template", template_args("IndieNarrative")),
                failure_reply(ErrorForm::Message,
                              "Invalid command: Start with an empty budget before applying a "
                              "template."))
          << what;
      EXPECT_TRUE(app.events.emitted().empty()) << what;
    }
    // The one entry is the set-up edit, so the refused command left nothing in the history.
    EXPECT_EQ(project.query_text("SELECT CAST(count(*) AS TEXT) FROM undo_log"), "1") << what;
  }
}

TEST(ReplaceBudgetTemplate, OnAnEmptyBudgetDiffersFromInitializingOnlyInTheStoredShootDays) {
  DiskProject initialized;
  DiskProject replaced;
  // Each project gets the same three days and the same template; only the command differs.
  for (auto [project, command] : {std::pair{&initialized, "initialize_budget_template"},
                                  std::pair{&replaced, "replace_budget_template"}}) {
    TestApp app(project->folder, true);
    apply_all(app, three_days());
    ASSERT_TRUE(app.invoke(command, template_args("VerticalMicrodrama")).ok) << command;
  }
  EXPECT_EQ(initialized.query_text(stored_shoot_days), "300");
  // Replacing is not given the number of shoot days, so the template's own zero is what gets
  // stored.
  EXPECT_EQ(replaced.query_text(stored_shoot_days), "0");
  // Rewrites the stored zero to 300 inside the query and leaves the database as it is. The
  // comparison after it covers the complete text, so both commands must also give the template's
  // records the same ids.
  const std::string shoot_days_as_read =
      "SELECT json_set(budget_json, '$.variables.' || v.key || '.hundredths', 300) FROM finance, "
      "json_each(budget_json, '$.variables') v WHERE v.value ->> '$.name' = 'SHOOT_DAYS'";
  EXPECT_EQ(replaced.query_text(shoot_days_as_read), initialized.query_text(stored_budget));

  TestApp app(replaced.folder, false);  // a snapshot read follows the schedule
  // The file still says 0 at this point, so a 300 in the answer can only have been worked out from
  // the three shoot days while reading.
  const Reply totals = app.invoke("get_project_snapshot");
  ASSERT_TRUE(totals.ok) << totals.json;
  EXPECT_NE(totals.json.find(R"("name":"SHOOT_DAYS","hundredths":300)"), std::string::npos);
}

TEST(ReplaceBudgetTemplate, DeletesOrdersAndPaymentsTooAndOneUndoBringsEverythingBack) {
  DiskProject project;
  std::string before;
  {
    TestApp app(project.folder, true);
    apply_all(app, spent_budget());
  }
  // Taken after the writing app has closed and before the replacement, as the text that undo has
  // to restore.
  before = project.query_text(stored_budget);
  {
    TestApp app(project.folder, true);
    ASSERT_TRUE(app.invoke("replace_budget_template", template_args("AicpCommercial")).ok);
  }
  // Joins the two collections into one string: "{}{}" means that both are present and empty.
  EXPECT_EQ(project.query_text("SELECT CAST((budget_json ->> '$.payments') || (budget_json ->> "
                               "'$.purchase_orders') AS TEXT) "
                               "FROM finance"),
            "{}{}");
  // SQLite gives 1 for a true IS NULL, so this says that line l1 is gone.
  EXPECT_EQ(
      project.query_text("SELECT CAST(budget_json ->> '$.lines.l1' IS NULL AS TEXT) FROM finance"),
      "1");
  {
    // The undo runs in a newly opened app, which shows that the step is kept with the project and
    // does not depend on the session that made the edit.
    TestApp app(project.folder, true);
    ASSERT_TRUE(app.invoke("undo").ok);
  }
  EXPECT_EQ(project.query_text(stored_budget), before);
}

TEST(BudgetTemplateCommands, RefuseAReadOnlyProjectAndUnknownTemplatesAndPublishNothing) {
  DiskProject project;
  TestApp app(project.folder, false);
  for (const std::string_view command : {"initialize_budget_template", "replace_budget_template"}) {
    EXPECT_EQ(app.invoke(command, template_args("IndieNarrative")),
              failure_reply(ErrorForm::Message, "Reopen the project to edit it."))
        << command;
    // The project is read-only here too, yet the unknown name is what gets reported: arguments are
    // read before the edit is refused.
    EXPECT_EQ(app.invoke(command, template_args("Feature")),
              dispatch_failure(fmt::format(
                  "invalid args `template` for command `{}`: unknown variant `Feature`, "
                  "expected one of `AicpCommercial`, `IndieNarrative`, "
                  "`MusicVideoOrShort`, `VerticalMicrodrama`",
                  command)))
        << command;
  }
  EXPECT_TRUE(app.events.emitted().empty());
}

}  // namespace
}  // namespace kelvo::desktop
