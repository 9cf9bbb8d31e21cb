/*
 * Runs the budget queries through the app's command dispatch against a small cast production
 * stored on disk. A fixture writes the project with a writable app and closes it; each test then
 * opens the same folder read-only and compares replies, mostly as whole JSON text. Two tests first
 * change the stored budget with plain SQL, to reach states that the edit commands do not produce,
 * and then put all the views through the same check.
 */
#include "desktop/finance/budget_queries.hpp"

#include "core/budget/edit.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/bundle/database_files.hpp"
#include "store/sqlite/connection.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::TestApp;

Command edit(BudgetEdit budget_edit) {
  return Command{command::EditBudget{.edit = std::move(budget_edit)}};
}

// Strip "st1" stays on day d1 and only "st2" moves, so the argument alone decides whether the lead
// works one day or two.
json::Keyed<StripItem> strips(std::string_view second_day) {
  return {{"st1",
           StripItem{.day_id = "d1", .position = 0, .kind = strip_kind::Scene{.scene_id = "s1"}}},
          {"st2", StripItem{.day_id = std::string(second_day),
                            .position = 1,
                            .kind = strip_kind::Scene{.scene_id = "s2"}}}};
}

// Lead actor "c1" in scenes s1 and s2, both on day 1 of three; the budget
// pays the lead per scheduled day. Board "same" keeps that order, board
// "spread" moves s2 to day 3, so the lead also holds on day 2.
std::vector<Command> cast_production() {
  std::vector<Command> commands{Command{command::SetElement{
      .id = "c1", .value = Element{.category = "Cast", .name = "Lead", .cast_num = 1}}}};
  // Both scenes carry the same element. With both on d1 the lead still counts one day, not two,
  // which is why the main board gives 100 hundredths.
  for (const std::string id : {"s1", "s2"}) {
    commands.push_back(Command{command::SetScene{
        .id = id,
        .value = Scene{.script = ScriptScene{.heading = "INT. MILL - DAY",
                                             .length = PageLength{.eighths = 8}}}}});
    commands.push_back(Command{
        command::TagElement{.scene_id = id, .element_id = "c1", .value = Tag{.quantity = 1}}});
  }
  // The days fall on 1, 2 and 3 March, so d2 lies between the two working days once s2 moves to
  // d3.
  for (std::uint32_t n = 1; n <= 3; ++n) {
    commands.push_back(Command{command::SetShootDay{
        .id = fmt::format("d{}", n),
        .value = ShootDay{.day_num = n, .date = *Date::from_calendar(2026, 3, n)}}});
  }
  for (auto& [id, strip] : strips("d1"))
    commands.push_back(Command{command::SetStrip{.id = id, .value = strip}});
  commands.push_back(Command{command::SetAlternateStripboard{
      .id = "same", .value = AlternateStripboard{.name = "As shot", .strips = strips("d1")}}});
  commands.push_back(Command{command::SetAlternateStripboard{
      .id = "spread", .value = AlternateStripboard{.name = "Spread", .strips = strips("d3")}}});
  commands.push_back(edit(
      budget_edit::Account{{.id = "a1", .value = BudgetAccount{.code = "1100", .name = "Cast"}}}));
  // No quantity is given here: it comes from the schedule link, as a count of days in hundredths.
  // The tests rely on that to see a change of board in the price.
  commands.push_back(edit(budget_edit::Line{
      {.id = "l1",
       .value = BudgetLine{.account_id = "a1",
                           .description = "Lead",
                           .rate_cents = 10'000,
                           .schedule_link = schedule_link::Cast{.element_id = "c1"}}}}));
  return commands;
}

// The project above on disk, opened read-only: the queries never edit.
struct CastProject {
  DiskProject project;
  CastProject() {
    // The writable app lives only inside this constructor, so it is gone before a test opens the
    // folder again or writes to the database directly.
    TestApp app(project.folder, true);
    for (const Command& c : cast_production())
      EXPECT_EQ(testing::edit_failure(app, c), "") << json::to_text(c);
  }
};

std::string board_args(std::string_view board) {
  return fmt::format(R"({{"boardId":{}}})", json::to_text(std::string(board)));
}

// Reads the evaluation half of a preview reply. The check is an EXPECT because the ASSERT macros
// need a function returning void; an unreadable reply therefore fails the test and yields a blank
// line instead of dereferencing nothing.
EvaluatedLine lead_line(const Reply& reply) {
  auto read = json::from_text<std::pair<EvaluatedBudget, BudgetSummary>>(reply.json);
  EXPECT_TRUE(read) << reply.json;
  return read ? read->first.lines.at("l1") : EvaluatedLine{};
}

TEST(PreviewBoardBudget, PricesCastLinesByTheAlternateBoardAndLeavesTheProjectAlone) {
  const CastProject cast;
  TestApp app(cast.project.folder, false);
  const Reply totals = app.invoke("get_budget_totals");
  const Reply summary = app.invoke("get_budget_summary");
  ASSERT_TRUE(totals.ok && summary.ok) << totals.json << summary.json;

  // The "same" board holds the main board's strips, so its preview must be exactly the two
  // separate answers joined into one JSON array.
  EXPECT_EQ(app.invoke("preview_board_budget", board_args("same")),
            (Reply{.ok = true, .json = fmt::format("[{},{}]", totals.json, summary.json)}));

  const Reply spread = app.invoke("preview_board_budget", board_args("spread"));
  ASSERT_TRUE(spread.ok) << spread.json;
  const EvaluatedLine lead = lead_line(spread);
  EXPECT_EQ(lead.quantity_hundredths, 300u);  // works day 1, holds day 2, works day 3
  // Three days at 10,000 cents: 300 hundredths times 10,000, divided by 100, is 30,000.
  EXPECT_EQ(lead.totals.base_cents, 30'000);

  // Asking again after both previews shows that swapping the strips did not reach the session's
  // project.
  EXPECT_EQ(app.invoke("get_budget_totals"), totals);  // main board: one day
  EXPECT_NE(totals.json.find(R"("quantity_hundredths":100,)"), std::string::npos) << totals.json;
}

TEST(PreviewBoardBudget, NamesOnlyAnExistingBoardByItsExactId) {
  const CastProject cast;
  TestApp app(cast.project.folder, false);
  // Apart from "gone", these are near misses of "spread" (a capital, a blank before, a blank
  // after) and the empty id, so a lookup that trimmed or folded case would fail here.
  for (const std::string_view id : {"gone", "Spread", " spread", "spread ", ""}) {
    EXPECT_EQ(app.invoke("preview_board_budget", board_args(id)),
              dispatch_failure("This alternate board no longer exists."))
        << '"' << id << '"';
  }
  // With the key absent altogether the command's arguments cannot be read, so the answer is an
  // argument error and not the sentence about the board.
  EXPECT_EQ(app.invoke("preview_board_budget", "{}"),
            dispatch_failure("invalid args `boardId` for command `preview_board_budget`: command "
                             "preview_board_budget missing required key boardId"));
}

// Runs `sql` on the project's database behind the program's back.
[[nodiscard]] bool write_behind(const CastProject& cast, std::string_view sql) {
  // Opens the database file itself, so none of the checks made on edits apply. False means that
  // either the open or the statement failed, and callers must stop there, since the rest of the
  // test would run on an unchanged budget.
  auto db = store::sqlite::Connection::open(
      (cast.project.folder / store::bundle::database_file).string(), SQLITE_OPEN_READWRITE);
  return db && db->execute(sql);
}

// Every budget view with valid arguments, so that a test can demand the same outcome from all of
// them, the previews of both boards included.
const std::vector<std::pair<std::string_view, std::string>> budget_views = {
    {"get_budget_totals", "{}"},
    {"get_budget_summary", "{}"},
    {"preview_board_budget", board_args("same")},
    {"preview_board_budget", board_args("spread")}};

// Account a2 is a full copy of a1, so both hold the code "1100". The summary has to report the
// same sentence as the evaluation, and a preview passes it on in place of its pair.
TEST(BudgetQueries, AnswerTheEvaluationErrorOfABudgetWithTwoAccountsOfOneCode) {
  const CastProject cast;
  // No edit could store such a budget.
  ASSERT_TRUE(
      write_behind(cast, R"(UPDATE finance SET budget_json = json_set(budget_json, '$.accounts.a2',
                                   json_extract(budget_json, '$.accounts.a1')))"));
  TestApp app(cast.project.folder, false);
  const Reply duplicate = dispatch_failure(
      "Budget account codes, variable names, and purchase order numbers must be unique.");
  for (const auto& [command, args] : budget_views) {
    EXPECT_EQ(app.invoke(command, args), duplicate) << command << " " << args;
  }
}

TEST(BudgetQueries, AnswerABudgetWhoseCodesDifferOnlyInUnicodeNormalisation) {
  const CastProject cast;
  // As an earlier build stored them: "Café" composed and decomposed, a Hangul
  // syllable and its jamo.
  ASSERT_TRUE(write_behind(cast, R"(UPDATE finance SET budget_json = json_set(budget_json,
      '$.accounts.a1.code', 'Caf' || char(233),
      '$.accounts.a2', json_set(json_extract(budget_json, '$.accounts.a1'), '$.code',
                                'Cafe' || char(769)),
      '$.accounts.a3', json_set(json_extract(budget_json, '$.accounts.a1'), '$.code', char(54620)),
      '$.accounts.a4', json_set(json_extract(budget_json, '$.accounts.a1'), '$.code',
                                char(4370, 4449, 4523))))"));
  TestApp app(cast.project.folder, false);
  for (const auto& [command, args] : budget_views) {
    const Reply reply = app.invoke(command, args);
    EXPECT_TRUE(reply.ok) << command << " " << args << ": " << reply.json;
  }
  // Finding a4 in the answer proves that the rewritten accounts were really read, and that the
  // successes above did not come from the untouched budget.
  const Reply totals = app.invoke("get_budget_totals");
  EXPECT_NE(totals.json.find(R"("a4":)"), std::string::npos) << totals.json;
}

}  // namespace
}  // namespace kelvo::desktop
