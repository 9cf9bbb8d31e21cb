/*
 * Runs the finance commands and the budget check against a real bundle and compares stored rows,
 * inverses, events and error texts. The fixture opens one transaction per test, and its helpers
 * apply a command, read the row back and replay an inverse, so most command tests go from a stored
 * state through a change and back to an equal state. The helpers pass no kept check state, so each
 * call reads and writes the row itself. Tests of the check write the row directly, because they
 * need states the commands would not leave behind. The table for `needs_validation` stands outside
 * the fixture since it touches no database.
 */
#include "store/executor/finance_commands.hpp"

#include "core/json/json.hpp"
#include "store/bundle/bundle.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/visuals.hpp"
#include "store/sqlite/transaction.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::store::executor::finance {
namespace {

using bundle::Bundle;
using rows::finance::Finance;
using rows::finance::read_raw;
using rows::finance::write_raw;
using testing::expect_ok;
using testing::outcome;
using testing::record;

constexpr std::string_view project = "p1";

// The same value on each call, so a capture read back or found in an inverse can be compared with
// a fresh one.
OffsetDateTime instant() { return record<OffsetDateTime>(R"("2025-03-14 18:00:00.0 +01:00:00")"); }

// One project in a real bundle, with a transaction open for the whole test.
class FinanceCommands : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so the tests may use the bundle and the
  // transaction unchecked. The code under test leaves commit and rollback to its caller, which is
  // this fixture.
  void SetUp() override {
    auto created = Bundle::create(dir_.path() / "Film.kelvo", project, "Film");
    ASSERT_TRUE(created) << debug_string(created.error());
    bundle_.emplace(std::move(*created));
    auto tx = sqlite::Transaction::begin(c(), sqlite::Transaction::Behaviour::Immediate);
    ASSERT_TRUE(tx) << tx.error().message;
    tx_.emplace(std::move(*tx));
  }

  sqlite::Connection& c() { return bundle_->connection(); }

  // The row as stored, without the groups a snapshot would add, so comparing two results shows
  // what was really written. A project without a row reads as an empty Finance; a failed read is
  // reported and then also gives an empty one.
  Finance stored() {
    auto read = read_raw(c(), project);
    expect_ok(read, "read_raw");
    return read.value_or(Finance{});
  }

  // A failed query gives -1, which matches neither of the counts the tests expect, 0 and 1.
  std::int64_t finance_rows() {
    return c().query_integer("SELECT COUNT(*) FROM finance").value_or(-1);
  }

  // Fails the test when the command is refused, but returns an empty Applied so that the body can
  // go on. References are not checked here: that is left to `validate`, which is why most tests
  // can name days and shots that were not put in the bundle.
  Applied run(const Command& command) {
    auto applied = execute(c(), project, command);
    expect_ok(applied, "execute");
    return applied ? std::move(*applied) : Applied{};
  }

  // Replays an inverse as the dispatch would: batches of finance commands in one go.
  void undo(const Command& inverse) {
    const auto* batch = std::get_if<command::Batch>(&inverse);
    if (batch == nullptr) {
      (void)run(inverse);
      return;
    }
    // One call means one read and one write for the whole batch, with each member seeing the
    // changes of those before it.
    if (std::all_of(batch->commands.begin(), batch->commands.end(), is_finance_command)) {
      expect_ok(execute_all(c(), project, batch->commands), "execute_all");
      return;
    }
    // A Batch is not itself a finance command, so a nested one ends up here and is unpacked in
    // member order.
    for (const Command& member : batch->commands) undo(member);
  }

  // Stores one record of each kind the finance row can name: day d1, scene s1, its shot sh1 and
  // asset a1. Only the test of the reference check needs them.
  void put_production() {
    expect_ok(rows::schedule::shoot_day_rows().put(
                  c(), project, "d1",
                  std::optional{
                      record<ShootDay>(R"({"day_num":1,"date":"2025-03-14","general_call":null,)"
                                       R"("est_wrap":null,"location_id":null,"weather":null})")}),
              "day");
    expect_ok(
        rows::script::scene_rows().put(
            c(), project, "s1",
            std::optional{record<Scene>(
                R"({"script":{"number":"1","heading":"INT. HALL - DAY","int_ext":"Interior",)"
                R"("location":"HALL","time_of_day":"Day","length":{"eighths":8,"manual":false},)"
                R"("omitted":false,"revision_color":null,"blocks":[]},"sort_key":0,)"
                R"("synopsis":"","script_day":null,"location_id":null,"status":"Unchanged"})")}),
        "scene");
    expect_ok(
        rows::visuals::shot_rows().put(
            c(), project, "sh1",
            record<Shot>(R"({"scene_id":"s1","code":"1A","sort_key":0,"framing":"WS","angle":"",)"
                         R"("movement":"","lens_mm":null,"sensor_id":null,"camera_label":"A",)"
                         R"("setup_minutes":0,"shoot_minutes":0,"status":"","captured_at":null,)"
                         R"("storyboard_asset_id":null,"notes":""})")),
        "shot");
    // The receipt check asks just whether the asset's id is in the project, so the row is enough
    // and no image is stored for it.
    expect_ok(c().execute("INSERT INTO assets (id, project_id, sha256, mime, filename, width, "
                          "height, added_at, byte_size) VALUES ('a1', ?1, ?2, 'image/png', "
                          "'receipt.png', 4, 3, '2025-03-14T18:00:00Z', 10)",
                          project, std::string(64, 'a')),
              "asset");
  }

  // Declaration order matters: members are destroyed in reverse, so the transaction goes before
  // the bundle whose connection it uses, and the bundle before the directory that holds its file.
  testing::TempDir dir_;
  std::optional<Bundle> bundle_;
  std::optional<sqlite::Transaction> tx_;
};

// Nothing was stored for d1, so the previous value is none and the inverse is the same command
// without a value.
TEST_F(FinanceCommands, FirstDailyActualsCreateTheRowAndTheirInverseDeletesIt) {
  const DailyActuals actuals{.completed_scene_ids = {"s1"}, .notes = "rain"};
  const Applied applied = run(command::SetDailyActuals{.shoot_day_id = "d1", .value = actuals});
  EXPECT_EQ(finance_rows(), 1);
  EXPECT_EQ(stored().daily.actuals.at("d1"), actuals);
  EXPECT_EQ(applied.inverse, Command{command::SetDailyActuals{.shoot_day_id = "d1"}});
  EXPECT_EQ(applied.event, DomainEvent{domain_event::DailyProgressChanged{.shoot_day_id = "d1"}});

  // Taking out the only entry leaves both documents empty, and the write then drops the row
  // instead of keeping an empty one. `validate` relies on this to return early for projects
  // without finance data.
  undo(applied.inverse);
  EXPECT_EQ(finance_rows(), 0);
}

TEST_F(FinanceCommands, StatusOtherThanShotClearsCaptureAndElapsedAndUndoRestoresAll) {
  (void)run(command::SetDailyShotStatus{
      .shoot_day_id = "d1", .shot_id = "sh1", .value = DailyShotStatus::Shot});
  (void)run(
      command::SetDailyShotCapture{.shoot_day_id = "d1", .shot_id = "sh1", .value = instant()});
  (void)run(command::SetDailyShotElapsed{.shoot_day_id = "d1", .shot_id = "sh1", .value = 95u});
  // Holds all three entries of sh1; the undo at the end must bring back exactly this.
  const DailyRecords before = stored().daily;

  const Applied applied = run(command::SetDailyShotStatus{
      .shoot_day_id = "d1", .shot_id = "sh1", .value = DailyShotStatus::Pending});
  const DailyRecords after = stored().daily;
  EXPECT_EQ(after.shot_statuses.at("d1").at("sh1"), DailyShotStatus::Pending);
  EXPECT_TRUE(after.shot_captures.empty());  // no empty day map left behind
  EXPECT_TRUE(after.shot_elapsed_seconds.empty());
  // Member order is part of the comparison. The status comes first: it is Shot, so replaying it
  // clears nothing, and the capture and elapsed time then return to a shot that is already marked
  // Shot.
  const Command expected = command::Batch{
      .commands = {
          command::SetDailyShotStatus{
              .shoot_day_id = "d1", .shot_id = "sh1", .value = DailyShotStatus::Shot},
          command::SetDailyShotCapture{.shoot_day_id = "d1", .shot_id = "sh1", .value = instant()},
          command::SetDailyShotElapsed{.shoot_day_id = "d1", .shot_id = "sh1", .value = 95u},
      }};
  EXPECT_EQ(applied.inverse, expected);

  undo(applied.inverse);
  EXPECT_EQ(stored().daily, before);
}

// With nothing to clear, the inverse is still a Batch, holding the status alone. Day d9 and shot
// sh9 exist nowhere in the bundle, which the commands do not mind.
TEST_F(FinanceCommands, StatusInversesWithoutCaptureData) {
  struct Case {
    std::string_view name;
    std::optional<DailyShotStatus> first;  // stored before, none for nothing
    std::optional<DailyShotStatus> value;
  };
  // The second case enters the clearing branch too, since no value also differs from Shot, but
  // finds no entries to take. In the third, Dropped replaces Carried, so the inverse is a Batch of
  // one command that sets Carried again.
  const Case cases[] = {
      {"Shot keeps the capture", DailyShotStatus::Shot, DailyShotStatus::Shot},
      {"null on a shot without status", std::nullopt, std::nullopt},
      {"Dropped over Carried", DailyShotStatus::Carried, DailyShotStatus::Dropped},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Taken before the case stores anything and written back at its end, so no case sees the
    // entries of the one before.
    const Finance start = stored();
    if (row.first) {
      (void)run(
          command::SetDailyShotStatus{.shoot_day_id = "d9", .shot_id = "sh9", .value = row.first});
      if (row.first == DailyShotStatus::Shot) {
        (void)run(command::SetDailyShotCapture{
            .shoot_day_id = "d9", .shot_id = "sh9", .value = instant()});
      }
    }
    const DailyRecords before = stored().daily;
    const Applied applied = run(
        command::SetDailyShotStatus{.shoot_day_id = "d9", .shot_id = "sh9", .value = row.value});
    const Command restore_status =
        command::SetDailyShotStatus{.shoot_day_id = "d9", .shot_id = "sh9", .value = row.first};
    EXPECT_EQ(applied.inverse, Command{command::Batch{.commands = {restore_status}}});
    if (row.value == DailyShotStatus::Shot) {
      EXPECT_EQ(stored().daily.shot_captures, before.shot_captures);
    }
    // Removing from a day without a map must not create an empty map for that day on the way.
    if (!row.value && !row.first) {
      EXPECT_FALSE(stored().daily.shot_statuses.contains("d9"));
    }
    undo(applied.inverse);
    EXPECT_EQ(stored().daily, before);
    expect_ok(write_raw(c(), project, start.budget, start.daily), "reset");
  }
}

// Day d2 has no map at all, so the removal finds nothing and its inverse is the same removal. The
// whole row is compared, which also shows that the status on d1 stays.
TEST_F(FinanceCommands, RemovingAbsentElapsedTimeChangesNothing) {
  (void)run(command::SetDailyShotStatus{
      .shoot_day_id = "d1", .shot_id = "sh1", .value = DailyShotStatus::Shot});
  const Finance before = stored();
  const Applied applied =
      run(command::SetDailyShotElapsed{.shoot_day_id = "d2", .shot_id = "sh1", .value = {}});
  const Command nothing = command::SetDailyShotElapsed{.shoot_day_id = "d2", .shot_id = "sh1"};
  EXPECT_EQ(applied.inverse, nothing);
  EXPECT_EQ(stored(), before);
}

// The kind of command is checked before the row is read or written, so a refused command does not
// create a row.
TEST_F(FinanceCommands, RefusesOtherCommandsWithoutWriting) {
  const auto applied = execute(c(), project, command::SetLocation{.id = "l1"});
  EXPECT_EQ(outcome(applied), testing::refused(Refusal::NotFinanceCommand));
  EXPECT_EQ(finance_rows(), 0);
}

// Account a1 is new, so the inverse removes it; with the budget empty again the row goes too.
TEST_F(FinanceCommands, BudgetEditReturnsTheRestoringEdit) {
  const BudgetAccount account{.code = "1100", .name = "Story"};
  const Applied applied = run(command::EditBudget{.edit = budget_edit::Account{{"a1", account}}});
  EXPECT_EQ(stored().budget.accounts.at("a1"), account);
  const Command removal = command::EditBudget{.edit = budget_edit::Account{{"a1", std::nullopt}}};
  EXPECT_EQ(applied.inverse, removal);
  EXPECT_EQ(applied.event, DomainEvent{domain_event::BudgetChanged{}});
  undo(applied.inverse);
  EXPECT_EQ(finance_rows(), 0);
}

// An account filed, as the project showed it, under a group that every read
// seeds while the budget stores none. Adding the first real group must not
// strand it.
TEST_F(FinanceCommands, FirstGroupKeepsTheGroupsTheProjectShowed) {
  // Account a1 names a group the stored budget does not hold, and a2 names none. The check below
  // still passes, because reading the snapshot creates the groups for a budget that stores none.
  Budget shown;
  shown.accounts["a1"] = {.code = "odd", .name = "Misc", .group_id = "accounts"};
  shown.accounts["a2"] = {.code = "odd2", .name = "More"};
  expect_ok(write_raw(c(), project, shown, {}), "budget");
  expect_ok(validate(c(), project), "before");

  // The edit first stores the shown groups and files a2 under "accounts", then adds g2. Without
  // the first step g2 would be the only stored group, reads would stop creating the others, and a1
  // would name a group that is gone.
  const BudgetGroup extras{.name = "Extras", .position = 1};
  const Applied applied = run(command::EditBudget{.edit = budget_edit::Group{{"g2", extras}}});
  EXPECT_EQ(outcome(validate(c(), project)), "ok");
  const Budget after = stored().budget;
  EXPECT_TRUE(after.groups.contains("accounts"));
  EXPECT_EQ(after.groups.at("g2"), extras);
  EXPECT_EQ(after.accounts.at("a2").group_id, "accounts");  // stays where it was shown

  // The inverse removes g2, puts back the accounts the seeding changed, then removes the seeded
  // groups. Each removal still finds at least its own group stored, so none of them sets off the
  // seeding again.
  undo(applied.inverse);
  EXPECT_EQ(stored().budget, shown);
}

// Both edits of a1 work on one row in memory: the second finds code "1" from the first, though
// nothing has been written yet.
TEST_F(FinanceCommands, FinanceCommandsSideBySideApplyInOneGo) {
  const std::vector<Command> members{
      command::EditBudget{.edit = budget_edit::Account{{"a1", BudgetAccount{.code = "1"}}}},
      command::EditBudget{.edit = budget_edit::Account{{"a1", BudgetAccount{.code = "2"}}}},
      command::EditBudget{.edit = budget_edit::Template{BudgetTemplate::AicpCommercial}},
      command::SetDailyActuals{.shoot_day_id = "d1", .value = DailyActuals{}},
  };
  auto applied = execute_all(c(), project, members);
  ASSERT_TRUE(applied) << outcome(applied);
  std::vector<Command> inverses;
  for (const Applied& one : *applied) inverses.push_back(one.inverse);
  // Inverses come in member order, not undo order. To take the whole run back they must be applied
  // from last to first: a1 returns to code "1" and is then removed.
  const std::vector<Command> expected{
      command::EditBudget{.edit = budget_edit::Account{{"a1", std::nullopt}}},
      command::EditBudget{.edit = budget_edit::Account{{"a1", BudgetAccount{.code = "1"}}}},
      command::EditBudget{.edit = budget_edit::Template{std::nullopt}},
      command::SetDailyActuals{.shoot_day_id = "d1", .value = std::nullopt},
  };
  EXPECT_EQ(inverses, expected);
  EXPECT_EQ(stored().budget.accounts.at("a1").code, "2");
  // An empty DailyActuals is still a value, so d1 gets an entry; only a command without a value
  // removes one.
  EXPECT_TRUE(stored().daily.actuals.contains("d1"));
}

TEST_F(FinanceCommands, RunsHoldingOtherCommandsAreRefusedUnread) {
  // A row that cannot be read shows that nothing was read.
  expect_ok(c().execute("INSERT INTO finance (project_id, budget_json, daily_json) "
                        "VALUES (?1, '[]', '{}')",
                        project),
            "broken row");
  // The finance command stands first on purpose: all members are checked before the first is
  // applied, so the budget edit must not get as far as the row.
  const std::vector<Command> mixed{
      command::EditBudget{.edit = budget_edit::Template{}},
      command::SetLocation{.id = "l1"},
  };
  const auto tried = execute_all(c(), project, mixed);
  EXPECT_EQ(outcome(tried), testing::refused(Refusal::NotFinanceCommand));
}

TEST(FinanceNeedsValidation, AnswersByCommand) {
  struct Case {
    std::string_view name;
    Command command;
    bool needed;
  };
  // Mostly default-made commands do, because the answer hangs on the kind of command, not on its
  // ids. SetAsset is the exception: removing an asset can leave a payment's receipt without its
  // record, while setting one cannot. A batch needs the check as soon as one member does, at
  // whatever depth.
  const Case cases[] = {
      {"empty batch", command::Batch{}, false},
      {"nested budget edit",
       command::Batch{.commands = {command::SetLocation{.id = "l1"},
                                   command::Batch{.commands = {command::EditBudget{}}}}},
       true},
      {"asset with a value", command::SetAsset{.id = "a1", .value = ProjectAsset{}}, false},
      {"asset removal", command::SetAsset{.id = "a1"}, true},
      {"gear pushed to the budget", command::PushGearToBudget{.account_id = "a1"}, true},
      {"daily capture", command::SetDailyShotCapture{}, true},
      {"scene", command::SetScene{.id = "s1"}, true},
      {"scene estimate", command::SetSceneEstimate{.id = "s1"}, false},
      {"overhead north", command::SetOverheadNorth{}, false},
      {"take", command::DeleteTake{.id = "t1"}, false},
      // A batch of schedule changes alone: budget lines may follow the days.
      {"batch of a strip move", command::Batch{.commands = {command::MoveStrip{.id = "t1"}}}, true},
      {"batch of an asset with a value",
       command::Batch{.commands = {command::SetAsset{.id = "a1", .value = ProjectAsset{}}}}, false},
      {"scene scheduling", command::SetSceneScheduling{}, false},
      {"element", command::SetElement{.id = "e1"}, true},
      {"shoot day", command::SetShootDay{.id = "d1"}, true},
      {"shoot day unit", command::SetShootDayUnit{}, false},
      {"rain swap", command::RainSwapDay{}, true},
      {"strip", command::SetStrip{.id = "t1"}, true},
      {"strip move", command::MoveStrip{.id = "t1"}, true},
      {"tag", command::TagElement{}, true},
      {"shot", command::SetShot{.id = "h1"}, true},
      {"overhead", command::SetOverhead{.id = "o1"}, false},
      {"overhead node", command::UpsertOverheadNode{}, false},
      {"script revision", command::SetScriptRevision{.id = "r1"}, false},
      {"active revision", command::SetActiveRevision{}, false},
      {"project details", command::SetProjectDetails{}, false},
      {"person", command::SetPerson{.id = "p1"}, true},
      {"location", command::SetLocation{.id = "l1"}, false},
      {"call sheet", command::SetCallSheet{.id = "c1"}, true},
      {"department note", command::SetDepartmentNote{}, false},
      {"shot details", command::SetShotDetails{.id = "h1"}, false},
      {"actor name", command::SetActorName{.id = "e1"}, false},
      {"alternate stripboard", command::SetAlternateStripboard{.id = "a1"}, false},
      {"budget edit", command::EditBudget{}, true},
      {"daily actuals", command::SetDailyActuals{}, true},
      {"daily shot status", command::SetDailyShotStatus{}, true},
      {"field capture", command::ApplyFieldCapture{}, true},
      {"daily elapsed time", command::SetDailyShotElapsed{}, true},
      {"board", command::SetBoard{.id = "b1"}, false},
      {"board item", command::SetBoardItem{}, false},
      {"take upsert", command::UpsertTake{.id = "t1"}, false},
      {"A/V row", command::UpsertAvRow{.id = "v1"}, false},
      {"A/V row removal", command::DeleteAvRow{.id = "v1"}, false},
      {"A/V row order", command::ReorderAvRows{}, false},
      {"shot from an A/V row", command::CreateShotFromAvRow{}, true},
      {"Live enrollment", command::SetLiveEnrollment{}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(needs_validation(c.command), c.needed) << c.name;
  }
}

TEST_F(FinanceCommands, CheckWithoutFinanceRowReadsNothing) {
  // No project "other" exists: reading its snapshot would fail.
  EXPECT_EQ(outcome(validate(c(), "other")), "ok");
}

TEST_F(FinanceCommands, CheckReportsTheFirstBrokenRuleInOrder) {
  put_production();
  const auto payment_with = [](std::string receipt) {
    return Payment{.line_id = "l1", .amount_cents = 100, .receipt_asset_ids = {std::move(receipt)}};
  };
  // Valid throughout: payment p1 is booked on line l1 of account a1. Its receipt "a1" is the asset
  // of that id, not the account.
  Budget sound;
  sound.accounts["a1"] = {.code = "1100", .name = "Story"};
  sound.lines["l1"] = {.account_id = "a1", .quantity_hundredths = 100, .rate_cents = 500};
  sound.payments["p1"] = payment_with("a1");
  // Fails in the evaluation, which runs before the references are looked at.
  Budget stray_line = sound;
  stray_line.lines["l2"] = {.account_id = "gone"};
  // Receipt ids of all payments are gathered in one sorted set before they are looked up, so b9 is
  // reported ahead of zz although p2 comes before p3.
  Budget stray_receipt = sound;
  stray_receipt.payments["p2"] = payment_with("zz");
  stray_receipt.payments["p3"] = payment_with("b9");  // reported first: ascending ids

  DailyRecords filmed;
  filmed.actuals["d1"] = {.completed_scene_ids = {"s1"}, .pushed_scene_ids = {"s1"}};
  filmed.shot_statuses["d1"]["sh1"] = DailyShotStatus::Shot;
  filmed.shot_captures["d1"]["sh1"] = instant();
  filmed.shot_elapsed_seconds["d1"]["sh1"] = 30;
  // The shot exists, so the day is the one thing wrong here.
  DailyRecords stray_day = filmed;
  stray_day.shot_statuses["d7"]["sh1"] = DailyShotStatus::Pending;
  // Completed and pushed scenes share one check, so a missing pushed scene is reported as
  // "Completed scene" too.
  DailyRecords stray_pushed = filmed;
  stray_pushed.actuals["d1"].pushed_scene_ids.push_back("s9");
  DailyRecords stray_shot = filmed;
  stray_shot.shot_statuses["d1"]["sh9"] = DailyShotStatus::Dropped;
  // The capture and elapsed time stay while the status is no longer Shot. SetDailyShotStatus would
  // have cleared them, so this state has to be written directly.
  DailyRecords carried = filmed;
  carried.shot_statuses["d1"]["sh1"] = DailyShotStatus::Carried;
  // No status map exists for d1, which counts the same as a shot with another status.
  DailyRecords elapsed_only;
  elapsed_only.shot_elapsed_seconds["d1"]["sh1"] = 30;
  // Two faults at once, sh9 on d1 and the missing day d7. Days are checked over all entries before
  // any shot is, so d7 is reported even though d1 sorts first.
  DailyRecords everything = stray_day;
  everything.shot_statuses["d1"]["sh9"] = DailyShotStatus::Dropped;

  struct Case {
    std::string_view name;
    Budget budget;
    DailyRecords daily;
    std::string_view outcome;
  };
  // Each expected text names the first fault found, in the order evaluation, receipts, days,
  // scenes, shots, filmed. Cases with two faults fix that order, so moving a step in the check
  // shows up here.
  const Case cases[] = {
      {"sound", sound, filmed, "ok"},
      {"line of a missing account", stray_line, filmed,
       "Budget references a missing or incompatible budget account: gone."},
      {"receipt not held", stray_receipt, filmed, "Receipt asset b9 could not be found."},
      {"status on a missing day", sound, stray_day, "Shoot day d7 could not be found."},
      {"pushed scene missing", sound, stray_pushed, "Completed scene s9 could not be found."},
      {"status of a missing shot", sound, stray_shot, "Recorded shot sh9 could not be found."},
      {"capture of a carried shot", sound, carried, testing::refused(Refusal::CaptureNotFilmed)},
      {"elapsed without status", Budget{}, elapsed_only,
       testing::refused(Refusal::CaptureNotFilmed)},
      {"budget first of all", stray_line, everything,
       "Budget references a missing or incompatible budget account: gone."},
      {"days before shots", sound, everything, "Shoot day d7 could not be found."},
  };
  for (const Case& row : cases) {
    // Replaces both documents of the row, so cases do not add up, and skips the commands, so that
    // any mix of faults can be stored.
    expect_ok(write_raw(c(), project, row.budget, row.daily), row.name);
    EXPECT_EQ(outcome(validate(c(), project)), row.outcome) << row.name;
  }
}

}  // namespace
}  // namespace kelvo::store::executor::finance
