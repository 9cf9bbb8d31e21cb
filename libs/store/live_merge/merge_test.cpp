/*
 * Feeds hand-made sync responses through the bundle's merge into a small project, then reads the
 * log, history, clock and element names back. The cases cover refusals and their rollback, exact
 * limits, echoes, ordering, the rebase of pending local edits, and conflicts. Nearly all edits
 * rename or remove one element, so the final names show which operation was applied last. Local
 * edits come from client c1, and remote clients are named to sort before or after it when times
 * are equal.
 */
#include "store/live_merge/merge.hpp"

#include "core/json/json.hpp"
#include "store/testing/live_project.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::live::log {
namespace {

using sync::Operation;
using sync::OperationKind;
using testing::element;
using testing::outcome;
using testing::refused;

// Defaults to a plain apply; an undo or redo needs its kind and target passed, and tests leave the
// target out or misplace it to break provenance.
Operation op(std::string client, std::uint64_t lamport, Command command,
             OperationKind kind = OperationKind::Apply,
             std::optional<std::uint64_t> target = std::nullopt) {
  return Operation{.client_id = std::move(client),
                   .lamport = lamport,
                   .kind = kind,
                   .history_target = target,
                   .command = std::move(command)};
}

// Needs both scene s1 and the named element to exist, which makes it the handy way to provoke a
// conflict: remove the element and the tag no longer applies.
Command tag(std::string_view element_id) {
  return Command{command::TagElement{.scene_id = "s1",
                                     .element_id = std::string(element_id),
                                     .value = Tag{.span = std::nullopt, .quantity = 1}}};
}

// Written straight to the table, so the scene takes no history entry and no log row.
constexpr std::string_view scene_s1 =
    "INSERT INTO scenes (id, project_id, scene_num, sort_key, heading, int_ext, location_text, "
    "day_night, synopsis, page_eighths, page_eighths_manual, status, blocks_json, is_cover_set) "
    "VALUES ('s1', 'p1', '1', 0, 'INT. FLAT - DAY', 'Interior', 'FLAT', 'Day', '', 8, 0, "
    "'Unchanged', '[]', 0)";

class Merge : public testing::LiveProject {
 protected:
  // Goes through the bundle, not the free function of the same name: that function never commits
  // or rolls back, and these tests also check what remains after a failure.
  std::string merge(std::vector<Operation> operations) {
    return outcome(
        bundle().merge_live_response(sync::SyncResponse{.operations = std::move(operations)}));
  }
  // A project with element e1 "LAMP" and scene s1 made before the attach, so not logged.
  void seeded() {
    // The order counts: these edits precede the attach and stay out of the log, and the first edit
    // after it gets Lamport time 1 and history seq 3, which later tests rely on.
    ASSERT_EQ(apply(element("e1", "LAMP")), "ok");
    run(std::string(scene_s1));
    attach();
  }
  // Each row as "lamport client inverse" with "-" for no inverse, in Live operation order.
  std::string inverses() {
    // The subquery sorts by time and then client id, the same order as the merge's comparison.
    return text(
        "SELECT coalesce(group_concat(lamport || ' ' || client_id || ' ' || "
        "coalesce(inverse_json, '-'), ', '), '') FROM "
        "(SELECT * FROM op_log ORDER BY lamport, client_id)");
  }
  std::string history_inverse(std::int64_t seq) {
    return text("SELECT inverse_json FROM undo_log WHERE seq = " + std::to_string(seq));
  }
  std::string updated_at() { return text("SELECT updated_at FROM projects"); }
};

TEST_F(Merge, RefusesTheFirstBadOperationAndKeepsNothing) {
  // The largest value a signed 64-bit SQLite integer holds, so adding one still fits the unsigned
  // type but could not be stored as a time.
  constexpr std::uint64_t top = 9'223'372'036'854'775'807U;
  // Exactly max_client_id_bytes long; one more character crosses the limit.
  const std::string longest(128, 'c');
  struct Case {
    std::string_view name;
    std::vector<Operation> operations;
    std::string outcome;
  };
  const Case cases[] = {
      {"a blank client id", {op(" ", 1, element("e2", "CUP"))}, "Expected a nonempty identifier."},
      {"a client id holding NUL",
       {op(std::string("a\0b", 3), 1, element("e2", "CUP"))},
       "Expected a nonempty identifier."},
      {"a client id of 129 bytes",
       {op(longest + "c", 1, element("e2", "CUP"))},
       refused(Refusal::LiveClientOrClock)},
      {"Lamport time 0", {op("a", 0, element("e2", "CUP"))}, refused(Refusal::LiveClientOrClock)},
      {"a time past the clock bound of an empty log",
       {op("a", 1'000'001, element("e2", "CUP"))},
       refused(Refusal::LiveClientOrClock)},
      {"a time past 2^63 - 1",
       {op("a", top + 1, element("e2", "CUP"))},
       refused(Refusal::LiveClientOrClock)},
      {"an apply with a history target",
       {op("a", 2, element("e2", "CUP"), OperationKind::Apply, 1)},
       refused(Refusal::LiveHistoryProvenance)},
      {"an undo without a target",
       {op("a", 2, element("e2", "CUP"), OperationKind::Undo)},
       refused(Refusal::LiveHistoryProvenance)},
      {"a redo targeting 0",
       {op("a", 2, element("e2", "CUP"), OperationKind::Redo, 0)},
       refused(Refusal::LiveHistoryProvenance)},
      {"an undo targeting its own time",
       {op("a", 2, element("e2", "CUP"), OperationKind::Undo, 2)},
       refused(Refusal::LiveHistoryProvenance)},
      {"a command validation refuses",
       {op("a", 1, Command{command::Batch{}})},
       "A command batch cannot be empty."},
      {"a text holding NUL",
       {op("a", 1, element("e2", std::string_view("C\0P", 3)))},
       refused(Refusal::TextHoldsNul)},
      {"an enrollment edit",
       {op("a", 1, Command{command::SetLiveEnrollment{}})},
       refused(Refusal::RemoteLiveEnrollment)},
      // The good operation comes first in Live order, so it was inserted before the refusal.
      {"a good operation before a bad one",
       {op("b", 2, Command{command::Batch{}}), op("a", 1, element("e2", "CUP"))},
       "A command batch cannot be empty."},
  };
  for (const Case& c : cases) {
    // Each case gets a new attached project, so the empty log, zero clock and missing names below
    // cannot be hidden by an earlier case.
    fresh();
    attach();
    EXPECT_EQ(merge(c.operations), c.outcome) << c.name;
    // For the last case this also shows the rollback, since its valid operation had been inserted
    // before the other was refused.
    EXPECT_EQ(log_rows(), "") << c.name;
    EXPECT_EQ(clock(), 0) << c.name;
    EXPECT_EQ(names(), "") << c.name;
  }
}

TEST_F(Merge, TakesLimitsAtTheirExactValues) {
  struct Case {
    std::string_view name;
    Operation operation;
  };
  // An empty log counts as time 0, so the bound is 0 + 1,000,000 and that value itself is still
  // accepted.
  const Case cases[] = {
      {"a client id of 128 bytes", op(std::string(128, 'c'), 1, element("e2", "CUP"))},
      {"the clock bound of an empty log", op("a", 1'000'000, element("e2", "CUP"))},
  };
  for (const Case& c : cases) {
    fresh();
    attach();
    EXPECT_EQ(merge({c.operation}), "ok") << c.name;
    EXPECT_EQ(names(), "CUP") << c.name;
    EXPECT_EQ(clock(), static_cast<std::int64_t>(c.operation.lamport)) << c.name;
  }
  // The bound moves with the newest logged time.
  EXPECT_EQ(merge({op("b", 2'000'000, element("e3", "HAT"))}), "ok");
  // The newest logged time is now 2,000,000, so the bound is 3,000,000 and this lies one past it.
  EXPECT_EQ(merge({op("b", 3'000'001, element("e3", "MUG"))}), refused(Refusal::LiveClientOrClock));
}

TEST_F(Merge, RefusesMoreThan4096OperationsEvenWhenAllAreEchoes) {
  attach();
  // Inserts 4096 pending rows in one statement rather than by as many edits. The times 1 to 4096
  // are distinct, and the stored inverses never run because echoes cause no rebase.
  ASSERT_TRUE(connection().execute(
      "INSERT INTO op_log(project_id,client_id,lamport,kind,command_json,inverse_json) "
      "WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 4096) "
      "SELECT 'p1', 'c1', v, 'apply', ?1, ?2 FROM n",
      json::to_text(element("e1", "CUP")), json::to_text(element("e1", std::nullopt))));
  const auto rows = operations(connection(), "p1", false, std::nullopt);
  ASSERT_TRUE(rows);
  std::vector<Operation> echoes;
  for (const Stored& row : *rows) echoes.push_back(row.operation);
  std::vector<Operation> too_many = echoes;
  // The 4097th entry repeats an echo, so nothing but the count can be wrong. The refusal comes
  // before any row is read, which is why none is acknowledged below.
  too_many.push_back(echoes.back());
  EXPECT_EQ(merge(too_many), refused(Refusal::TooManyLiveOperations));
  EXPECT_EQ(count("SELECT count(*) FROM op_log WHERE acknowledged = 1"), 0);
  EXPECT_EQ(merge(echoes), "ok");
  EXPECT_EQ(count("SELECT count(*) FROM op_log WHERE acknowledged = 1"), 4096);
}

TEST_F(Merge, AnEmptyResponseChangesNothing) {
  attach();
  // A clock other than zero, so that a merge resetting it would be noticed.
  run("UPDATE sync_state SET lamport = 7");
  const std::string before = updated_at();
  EXPECT_EQ(merge({}), "ok");
  EXPECT_EQ(clock(), 7);
  EXPECT_EQ(updated_at(), before);
}

TEST_F(Merge, EchoesAreAcknowledgedWithoutARebase) {
  seeded();
  ASSERT_EQ(apply(element("e1", "CUP")), "ok");
  ASSERT_EQ(apply(element("e1", "HAT")), "ok");
  // Takes the pending operations exactly as they would be sent, because an echo must equal the
  // stored command to be acknowledged.
  const auto sent = bundle().live_request();
  ASSERT_TRUE(sent);
  // A fixed old date makes any touch visible; CURRENT_TIMESTAMP counts whole seconds, so comparing
  // with a fresh value could miss one.
  run("UPDATE projects SET updated_at = '2000-01-01 00:00:00'");
  run("UPDATE sync_state SET lamport = 1");  // below the echoed times
  const std::string inverses_before = inverses();
  EXPECT_EQ(merge(sent->operations), "ok");
  // The last figure of each row is its acknowledgement, now 1, while the history seqs 3 and 4
  // stay.
  EXPECT_EQ(log_rows(), "1 apply - 3 1, 2 apply - 4 1");
  EXPECT_EQ(inverses(), inverses_before);
  EXPECT_EQ(updated_at(), "2000-01-01 00:00:00");
  // Echoes raise the clock as well: it goes from 1 to 2, the greatest time received.
  EXPECT_EQ(clock(), 2);
  EXPECT_EQ(names(), "HAT");
}

TEST_F(Merge, RefusesAnEchoWithOtherContents) {
  seeded();
  // Gives three pending operations: the apply at time 1, its undo at 2 and the redo at 3.
  ASSERT_EQ(apply(element("e1", "CUP")), "ok");
  ASSERT_EQ(outcome(executor().undo()), "ok");
  ASSERT_EQ(outcome(executor().redo()), "ok");
  const auto sent = bundle().live_request();
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->operations.size(), 3U);
  const Operation& redo = sent->operations[2];
  ASSERT_EQ(redo.kind, OperationKind::Redo);
  Operation as_undo = redo;
  // Still carries a target below its own time, so it passes the provenance check and is refused
  // only by comparison with the logged row.
  as_undo.kind = OperationKind::Undo;
  Operation other_target = redo;
  // Time 1 is a valid target for an operation at time 3, so here too the comparison with the log
  // has to catch the difference.
  other_target.history_target = 1;
  Operation other_field = sent->operations[0];
  std::get<command::SetElement>(other_field.command).value->notes = "changed";
  struct Case {
    std::string_view name;
    Operation echo;
  };
  const Case cases[] = {
      {"another kind", as_undo},
      {"another history target", other_target},
      {"one field of the command", other_field},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(merge({c.echo}), refused(Refusal::LiveOperationDiffers)) << c.name;
  }
  EXPECT_EQ(count("SELECT count(*) FROM op_log WHERE acknowledged = 1"), 0);
}

TEST_F(Merge, RefusesAClientsOperationBelowItsAcknowledgedOne) {
  attach();
  ASSERT_EQ(merge({op("b", 7, element("e1", "CUP"))}), "ok");
  // Time 5 is unused, yet client b already has an acknowledged row at 7, and a new operation may
  // not slip in below that. Time 8 then passes.
  EXPECT_EQ(merge({op("b", 5, element("e2", "HAT"))}), refused(Refusal::LiveOutOfOrder));
  EXPECT_EQ(merge({op("b", 8, element("e2", "HAT"))}), "ok");
  EXPECT_EQ(names(), "CUP,HAT");
}

TEST_F(Merge, RebasesPendingEditsBehindAnEarlierRemoteOne) {
  seeded();
  // Lets the local edits start at time 4, which leaves time 3 free for the remote one.
  run("UPDATE sync_state SET lamport = 3");
  ASSERT_EQ(apply(element("e1", "BEAM")), "ok");  // 4, history seq 3
  ASSERT_EQ(apply(element("e1", "CUP")), "ok");   // 5, history seq 4
  run("UPDATE projects SET updated_at = '2000-01-01 00:00:00'");
  // The merge point is (3, a), so CUP and BEAM are undone back to LAMP, then ARC, BEAM and CUP are
  // applied in that order. The name ends as it was, but the inverses change.
  ASSERT_EQ(merge({op("a", 3, element("e1", "ARC"))}), "ok");
  EXPECT_EQ(names(), "CUP");
  // Each inverse restores what the row before it in Live order left.
  const auto named = [](std::string_view name) { return json::to_text(element("e1", name)); };
  EXPECT_EQ(inverses(),
            "3 a " + named("LAMP") + ", 4 c1 " + named("ARC") + ", 5 c1 " + named("BEAM"));
  EXPECT_EQ(history_inverse(3), named("ARC"));
  EXPECT_EQ(history_inverse(4), named("BEAM"));
  EXPECT_NE(updated_at(), "2000-01-01 00:00:00");
  // The received time 3 lies below the clock, which never falls.
  EXPECT_EQ(clock(), 5);
  // Undo follows the rewritten inverses: back to the remote edit, not to the seed.
  ASSERT_EQ(outcome(executor().undo()), "ok");
  ASSERT_EQ(outcome(executor().undo()), "ok");
  EXPECT_EQ(names(), "ARC");
}

TEST_F(Merge, OrdersEqualTimesByClientId) {
  seeded();
  run("UPDATE sync_state SET lamport = 2");
  ASSERT_EQ(apply(element("e1", "LOCAL")), "ok");  // (3, c1)
  // At equal times "a" sorts before "c1", so LOCAL is undone and applied again on top of FIRST.
  ASSERT_EQ(merge({op("a", 3, element("e1", "FIRST"))}), "ok");
  EXPECT_EQ(names(), "LOCAL");
  // "d" sorts after "c1", so the merge point lies behind the local row and LAST goes on top
  // without undoing anything.
  ASSERT_EQ(merge({op("d", 3, element("e1", "LAST"))}), "ok");
  EXPECT_EQ(names(), "LAST");
}

TEST_F(Merge, KeepsAnEditThatNoLongerAppliesAsConflicted) {
  seeded();
  // The first member can succeed without e1 and the second cannot, so a failure partway through
  // leaves something for the savepoint to take back.
  const Command batch{command::Batch{.commands = {element("e5", "NEW"), tag("e1")}}};
  ASSERT_EQ(apply(batch), "ok");  // (1, c1), history seq 3
  // (1, a) comes before (1, c1), so e1 is already gone when the batch is applied again. The merge
  // still returns "ok": a conflict is recorded and is no failure.
  ASSERT_EQ(merge({op("a", 1, element("e1", std::nullopt))}), "ok");
  // The savepoint took back the member that had applied, too.
  EXPECT_EQ(names(), "");
  EXPECT_EQ(text("SELECT coalesce(inverse_json, '-') FROM op_log WHERE client_id = 'c1'"), "-");
  EXPECT_EQ(history_inverse(3), R"({"Batch":[]})");
  const auto conflicts = bundle().live_conflicts();
  ASSERT_TRUE(conflicts);
  EXPECT_EQ(*conflicts, (std::vector<LiveConflict>{{.client_id = "c1", .lamport = 1}}));
  auto status = bundle().live_status();
  ASSERT_TRUE(status && *status);
  EXPECT_EQ((*status)->conflicted, 1U);

  // A later merge from before it tries it again, and now it applies.
  ASSERT_EQ(merge({op("b", 1, element("e1", "LAMP"))}), "ok");
  EXPECT_EQ(names(), "LAMP,NEW");
  EXPECT_EQ(count("SELECT count(*) FROM op_log WHERE inverse_json IS NULL"), 0);
  EXPECT_NE(history_inverse(3), R"({"Batch":[]})");
}

TEST_F(Merge, ARemoteUndoWithoutAnAppliedTargetIsConflicted) {
  struct Case {
    std::string_view name;
    std::vector<Operation> operations;
  };
  const Case cases[] = {
      // The target is logged but conflicted: it removes an element that does not exist.
      {"a target without inverse",
       {op("a", 1, tag("e9")), op("a", 2, element("e2", "CUP"), OperationKind::Undo, 1)}},
      {"a target not in the log", {op("a", 2, element("e2", "CUP"), OperationKind::Undo, 1)}},
  };
  for (const Case& c : cases) {
    fresh();
    attach();
    // The compensation is looked up in the log and the command carried by the undo is not run. No
    // applied target is found, so the row conflicts, and the empty names below show that CUP was
    // never made.
    EXPECT_EQ(merge(c.operations), "ok") << c.name;
    EXPECT_EQ(text("SELECT coalesce(inverse_json, '-') FROM op_log WHERE lamport = 2"), "-")
        << c.name;
    EXPECT_EQ(names(), "") << c.name;
  }
}

TEST_F(Merge, AFailureOutsideTheConflictClassStopsTheMergeAndLeavesNothing) {
  seeded();
  ASSERT_EQ(apply(element("e1", "CUP")), "ok");
  // Still valid JSON but no known command, so reading it back fails in the undo phase, where no
  // error counts as a conflict.
  run(R"(UPDATE op_log SET inverse_json = '{"NoSuchCommand":{}}')");
  const std::string before = log_rows();
  // (1, a) sorts before the local (1, c1), which forces the rebase to undo the row with the
  // unreadable inverse.
  const auto failed = bundle().merge_live_response(
      sync::SyncResponse{.operations = {op("a", 1, element("e2", "HAT"))}});
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().is<json::Error>()) << debug_string(failed.error());
  // The remote row had been inserted before the rebase failed, so its absence shows that the whole
  // merge was rolled back.
  EXPECT_EQ(log_rows(), before);
  EXPECT_EQ(names(), "CUP");
  EXPECT_EQ(clock(), 1);
}

}  // namespace
}  // namespace kelvo::store::live::log
