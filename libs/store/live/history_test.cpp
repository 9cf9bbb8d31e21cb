/*
 * Plants operation rows directly in op_log and checks what a compensation asked for at a fixed
 * time gives back: the target's inverse, nothing, or a refusal. A table of small logs covers the
 * target checks and both ends of the span in which another client's edit counts. A second table
 * pairs commands with the records they touch, and uses each command as its own conflicting edit.
 * The last test leaves the planted rows behind and goes through the executor, where a refusal must
 * leave project and logs as they were and a target without inverse must still move the undo
 * history.
 */
#include "store/live/history.hpp"

#include "core/json/json.hpp"
#include "store/testing/live_project.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo::store::live::history {
namespace {

using sync::OperationKind;
using testing::element;
using testing::outcome;

// The fields other than the id keep their defaults, so in the expected JSON the id alone tells
// which planted inverse came back.
Command scene(std::string_view id) { return command::SetScene{.id = std::string(id)}; }

// The line id does not reach the record scope: budget edits share the single pair ("budget", ""),
// which is what makes l1 and l2 collide below.
Command budget_line(std::string_view id) {
  return command::EditBudget{.edit =
                                 budget_edit::Line{{.id = std::string(id), .value = std::nullopt}}};
}

// Writes rows without the executor, so a test can place any client at any time and leave an
// inverse out, without real edits behind them. The project needs no enrollment for this, since
// compensation gets client and time as arguments.
class Compensation : public testing::LiveProject {
 public:
  // One operation row as the log or the merge writes it; no inverse when `inverse` is none.
  void op(std::string_view client, std::int64_t lamport, std::string_view kind,
          const std::optional<Command>& inverse, std::optional<std::int64_t> target = {}) {
    // An empty optional is bound as SQL NULL, the stored form of an operation that has no inverse
    // left.
    std::optional<std::string> inverse_json;
    if (inverse) inverse_json = json::to_text(*inverse);
    // Each planted command is an empty batch, which touches no record. A conflict or a returned
    // command can therefore come only from inverse_json, so the cases also pin down that the
    // inverse is what gets read.
    const auto written = connection().execute(
        "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json,"
        "history_target) VALUES('p1',?1,?2,?3,'{\"Batch\":[]}',?4,?5)",
        client, lamport, kind, inverse_json, target);
    // A fatal assertion returns from this helper only; the calling test goes on and is reported as
    // failed.
    ASSERT_TRUE(written) << written.error().message;
  }
  // What client c1 compensating at lamport 10 gets: "none", the command's JSON, or the refusal.
  std::string compensate(std::uint64_t target, OperationKind kind) {
    // Time 10 leaves room for rows between target and compensation, and lets the cases also plant
    // rows at exactly 10 and at 11 to probe the upper end.
    auto found = compensation(connection(), "p1", "c1", 10, target, kind);
    if (!found) return to_string(found.error());
    return *found ? json::to_text(**found) : "none";
  }
};

// Each case is a complete small log. Where several rows are planted, the outcome depends on their
// position in Live order, (lamport, client_id), not on the order of insertion.
TEST_F(Compensation, ChecksTheTargetAndEveryNewerEditOfAnotherClient) {
  const std::string s1 = json::to_text(scene("s1"));
  struct Case {
    std::string_view name;
    // Called only after the log has been emptied for the case; building the table writes nothing.
    std::function<void(Compensation&)> rows;
    std::uint64_t target;
    OperationKind kind;
    std::string outcome;
  };
  // The usual target: client c1 at time 1, with the inverse s1 that a successful undo must return.
  const auto applied = [](Compensation& t) { t.op("c1", 1, "apply", scene("s1")); };
  // Puts further rows on top of the usual target. Both callables are captured by copy because the
  // returned function outlives this call.
  const auto with = [applied](auto more) {
    return [applied, more](Compensation& t) {
      applied(t);
      more(t);
    };
  };
  const std::string conflict = testing::refused(Refusal::LiveHistoryConflict);
  const std::string wrong = testing::refused(Refusal::LiveWrongHistoryAction);
  // The span runs from (1, c1) to (10, c1), both ends excluded. At time 1, c0 sorts before the
  // target and is ignored while c2 sorts after it and conflicts. At time 10 it is the reverse: c0
  // still precedes the compensation and conflicts, c2 follows it and is ignored.
  const Case cases[] = {
      {"no operation at the target", applied, 5, OperationKind::Undo,
       testing::refused(Refusal::LiveHistoryTargetMissing)},
      {"redo of an applied operation", applied, 1, OperationKind::Redo, wrong},
      {"undo of an undo", with([](Compensation& t) { t.op("c1", 2, "undo", scene("s1"), 1); }), 2,
       OperationKind::Undo, wrong},
      {"an apply is no compensation", applied, 1, OperationKind::Apply, wrong},
      {"undo of an applied operation", applied, 1, OperationKind::Undo, s1},
      {"redo of an undo", with([](Compensation& t) { t.op("c1", 2, "undo", scene("s2"), 1); }), 2,
       OperationKind::Redo, json::to_text(scene("s2"))},
      {"target without inverse", [](Compensation& t) { t.op("c1", 1, "apply", std::nullopt); }, 1,
       OperationKind::Undo, "none"},
      {"already compensated", with([](Compensation& t) { t.op("c1", 2, "undo", scene("s1"), 1); }),
       1, OperationKind::Undo, testing::refused(Refusal::LiveAlreadyCompensated)},
      {"an earlier compensation that lost its inverse",
       with([](Compensation& t) { t.op("c1", 2, "undo", std::nullopt, 1); }), 1,
       OperationKind::Undo, s1},
      {"another client, another record",
       with([](Compensation& t) { t.op("c2", 2, "apply", scene("s2")); }), 1, OperationKind::Undo,
       s1},
      {"another client, the same record",
       with([](Compensation& t) { t.op("c2", 2, "apply", scene("s1")); }), 1, OperationKind::Undo,
       conflict},
      {"another client, the same record, no inverse",
       with([](Compensation& t) { t.op("c2", 2, "apply", std::nullopt); }), 1, OperationKind::Undo,
       s1},
      {"this client, the same record",
       with([](Compensation& t) { t.op("c1", 2, "apply", scene("s1")); }), 1, OperationKind::Undo,
       s1},
      {"a batch member of another client", with([](Compensation& t) {
         // One shared pair is enough: e1 has nothing to do with the target, but s1 inside the same
         // batch does.
         t.op("c2", 2, "apply", command::Batch{.commands = {element("e1", "LAMP"), scene("s1")}});
       }),
       1, OperationKind::Undo, conflict},
      {"any two budget edits",
       [](Compensation& t) {
         // Different lines, l1 and l2, and still a conflict, because both scopes are exactly
         // ("budget", "").
         t.op("c1", 1, "apply", budget_line("l1"));
         t.op("c2", 2, "apply", budget_line("l2"));
       },
       1, OperationKind::Undo, conflict},
      {"same time as the target, client ordered before",
       with([](Compensation& t) { t.op("c0", 1, "apply", scene("s1")); }), 1, OperationKind::Undo,
       s1},
      {"same time as the target, client ordered after",
       with([](Compensation& t) { t.op("c2", 1, "apply", scene("s1")); }), 1, OperationKind::Undo,
       conflict},
      {"same time as the compensation, client ordered before",
       with([](Compensation& t) { t.op("c0", 10, "apply", scene("s1")); }), 1, OperationKind::Undo,
       conflict},
      {"same time as the compensation, client ordered after",
       with([](Compensation& t) { t.op("c2", 10, "apply", scene("s1")); }), 1, OperationKind::Undo,
       s1},
      {"after the compensation",
       with([](Compensation& t) { t.op("c2", 11, "apply", scene("s1")); }), 1, OperationKind::Undo,
       s1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse the same clients and times, so rows left from the previous one would collide
    // with or distort the next.
    run("DELETE FROM op_log");
    c.rows(*this);
    EXPECT_EQ(compensate(c.target, c.kind), c.outcome);
  }
}

// One command of every variant with the record it names; each conflicts
// with another client's newer edit of itself.
TEST_F(Compensation, EveryCommandConflictsOverTheRecordItNames) {
  struct Row {
    Command command;
    RecordScope scope;
  };
  using P = std::pair<std::string, std::string>;
  // Ids ending in 0, such as e0, d0 or n0, belong to records a command mentions without claiming
  // them; they must be missing from the scope. SetActiveRevision names rev2, yet its pair has an
  // empty id, so any two changes of the active revision meet. The nested batch must yield the
  // pairs of both depths.
  const Row rows[] = {
      {scene("s1"), {P{"scene", "s1"}}},
      {command::SetSceneEstimate{.id = "s2"}, {P{"scene", "s2"}}},
      {command::SetSceneScheduling{.scene_id = "s3"}, {P{"scene", "s3"}}},
      {command::TagElement{.scene_id = "s4", .element_id = "e0"}, {P{"scene", "s4"}}},
      {command::ReorderAvRows{.scene_id = "s5"}, {P{"scene", "s5"}}},
      {element("e1", "LAMP"), {P{"element", "e1"}}},
      {command::SetActorName{.id = "e2"}, {P{"element", "e2"}}},
      {command::SetShootDay{.id = "d1"}, {P{"day", "d1"}}},
      {command::SetShootDayUnit{.shoot_day_id = "d2"}, {P{"day", "d2"}}},
      {command::RainSwapDay{.shoot_day_id = "d3"}, {P{"day", "d3"}}},
      {command::SetDailyActuals{.shoot_day_id = "d4"}, {P{"day", "d4"}}},
      {command::SetStrip{.id = "st1"}, {P{"strip", "st1"}}},
      {command::MoveStrip{.id = "st2"}, {P{"strip", "st2"}}},
      {command::SetShot{.id = "sh1"}, {P{"shot", "sh1"}}},
      {command::SetShotDetails{.id = "sh2"}, {P{"shot", "sh2"}}},
      {command::SetDailyShotStatus{.shoot_day_id = "d0", .shot_id = "sh3"}, {P{"shot", "sh3"}}},
      {command::SetDailyShotElapsed{.shoot_day_id = "d0", .shot_id = "sh4"}, {P{"shot", "sh4"}}},
      {command::SetDailyShotCapture{.shoot_day_id = "d0", .shot_id = "sh5"}, {P{"shot", "sh5"}}},
      {command::CreateShotFromAvRow{.row_id = "r0", .shot_id = "sh6"}, {P{"shot", "sh6"}}},
      {command::SetOverhead{.id = "o1"}, {P{"overhead", "o1"}}},
      {command::SetOverheadNorth{.overhead_id = "o2"}, {P{"overhead", "o2"}}},
      {command::UpsertOverheadNode{.overhead_id = "o3", .node_id = "n0"}, {P{"overhead", "o3"}}},
      {command::SetScriptRevision{.id = "rev1"}, {P{"revision", "rev1"}}},
      {command::SetActiveRevision{.id = "rev2"}, {P{"active_revision", ""}}},
      {command::SetProjectDetails{}, {P{"project", ""}}},
      {command::SetLiveEnrollment{}, {P{"project", ""}}},
      {command::SetPerson{.id = "pe1"}, {P{"person", "pe1"}}},
      {command::SetLocation{.id = "loc1"}, {P{"location", "loc1"}}},
      {command::SetCallSheet{.id = "cs1"}, {P{"sheet", "cs1"}}},
      {command::SetDepartmentNote{.shoot_day_id = "d0", .new_sheet_id = "cs2"},
       {P{"sheet", "cs2"}}},
      {command::SetAlternateStripboard{.id = "alt1"}, {P{"alternate_board", "alt1"}}},
      {command::SetAsset{.id = "a1"}, {P{"asset", "a1"}}},
      {command::PushGearToBudget{}, {P{"budget", ""}}},
      {budget_line("l1"), {P{"budget", ""}}},
      {command::SetBoard{.id = "b1"}, {P{"board", "b1"}}},
      {command::SetBoardItem{.board_id = "b2", .item_id = "i0"}, {P{"board", "b2"}}},
      {command::UpsertTake{.id = "t1"}, {P{"take", "t1"}}},
      {command::DeleteTake{.id = "t2"}, {P{"take", "t2"}}},
      {command::UpsertAvRow{.id = "r1"}, {P{"av_row", "r1"}}},
      {command::DeleteAvRow{.id = "r2"}, {P{"av_row", "r2"}}},
      {command::ApplyFieldCapture{.edit = field_edit::Shot{.shoot_day_id = "d0", .shot_id = "sh7"}},
       {P{"shot", "sh7"}}},
      {command::ApplyFieldCapture{.edit = field_edit::Take{.shoot_day_id = "d0", .take_id = "t3"}},
       {P{"take", "t3"}}},
      {command::ApplyFieldCapture{.edit = field_edit::Dpr{.shoot_day_id = "d5"}}, {P{"day", "d5"}}},
      {command::ApplyFieldCapture{
           .edit = field_edit::ScoutPhoto{.location_id = "loc2", .asset_id = "a0"}},
       {P{"location", "loc2"}}},
      {command::Batch{
           .commands = {command::Batch{.commands = {scene("s9")}}, command::SetShot{.id = "sh9"}}},
       {P{"scene", "s9"}, P{"shot", "sh9"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(json::to_text(row.command));
    // A new set for each row, since scope adds to what is already there.
    RecordScope found;
    scope(row.command, found);
    EXPECT_EQ(found, row.scope);
    run("DELETE FROM op_log");
    // The command doubles as the inverse of the operation, so the undo is expected to return it
    // unchanged.
    op("c1", 1, "apply", row.command);
    // A newer edit by another client on a record no row uses. The undo must still succeed here,
    // which proves that the refusal below comes from the shared record and not from the mere
    // presence of a foreign edit.
    op("c2", 2, "apply", element("e-unrelated", "CUP"));
    EXPECT_EQ(compensate(1, OperationKind::Undo), json::to_text(row.command));
    op("c2", 3, "apply", row.command);
    EXPECT_EQ(compensate(1, OperationKind::Undo), testing::refused(Refusal::LiveHistoryConflict));
  }
}

// The attach is history entry 1, so the two edits are entries 2 and 3, logged at times 1 and 2.
// Undo takes the newest entry first, which is the edit of e2.
TEST_F(Compensation, UndoThroughTheExecutorCompensatesTheLoggedOperation) {
  attach();
  ASSERT_EQ(apply(element("e1", "LAMP")), "ok");
  ASSERT_EQ(apply(element("e2", "CUP")), "ok");

  // Another editor changed e2 since: the undo refuses and changes nothing.
  op("c2", 3, "apply", element("e2", "MUG"));
  // Planting a row does not move the clock. Left at 2, the undo would ask for time 3, the same as
  // the foreign row, and client order would decide whether that row lies in between; with the
  // clock at 3 the undo gets 4 and the row clearly precedes it.
  run("UPDATE sync_state SET lamport = 3");
  EXPECT_EQ(outcome(executor().undo()), testing::refused(Refusal::LiveHistoryConflict));
  EXPECT_EQ(names(), "LAMP,CUP");
  EXPECT_EQ(count("SELECT count(*) FROM undo_log WHERE undone = 1"), 0);
  // The two local edits and the planted row; the refused undo added none.
  EXPECT_EQ(count("SELECT count(*) FROM op_log"), 3);

  // A rebase dropped the inverse of the first edit's operation: its undo
  // changes nothing and logs nothing, and still marks the history entry.
  run("DELETE FROM op_log WHERE client_id = 'c2'; DELETE FROM undo_log WHERE seq = 3; "
      "DELETE FROM elements WHERE id = 'e2'; UPDATE op_log SET inverse_json = NULL WHERE "
      "lamport = 1");
  // With entry 3 gone the undo reaches entry 2, whose operation at time 1 has lost its inverse.
  // The replay is then an empty batch, which log::record does not write, so LAMP stays and the log
  // keeps its two rows.
  const auto undone = executor().undo();
  ASSERT_EQ(outcome(undone), "ok");
  EXPECT_EQ(*undone, executor::Events{domain_event::ProjectChanged{}});
  EXPECT_EQ(names(), "LAMP");
  EXPECT_EQ(count("SELECT undone FROM undo_log WHERE seq = 2"), 1);
  EXPECT_EQ(log_rows(), "1 apply - 2 0, 2 apply - 3 0");
}

}  // namespace
}  // namespace kelvo::store::live::history
