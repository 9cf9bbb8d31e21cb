/*
 * Checks the baseline command by itself and then the whole restore against bundles on disk. The
 * restore cases take a snapshot from source(), change it where needed, pass it through restored()
 * and look at what is left in the folder with left(). Those two helpers share `folder_`, so left()
 * sees the latest restore. Success is judged by an equal read-back and empty history tables,
 * refusal by the exact error text and a project still without records.
 */
#include "store/live_bootstrap/baseline.hpp"

#include "store/testing/fixtures.hpp"
#include "store/testing/records.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvo::store::live::bootstrap {
namespace {

using bundle::Bundle;
using testing::outcome;
using testing::record;
using testing::refused;

// The scene names location "L1", so a project holding it needs that location too. The text of its
// one block has 20 characters and starts with "Anna", which the tag in source() covers with the
// span 0 to 4.
constexpr std::string_view scene_json =
    R"({"script":{"number":"1","heading":"INT. HALL - DAY","int_ext":"Interior",)"
    R"("location":"HALL","time_of_day":"Day","length":{"eighths":8,"manual":false},)"
    R"("omitted":false,"revision_color":null,)"
    R"("blocks":[{"kind":"Action","text":"Anna opens the door.","page_start":null,"revisions":[]}]},)"
    R"("sort_key":0,"synopsis":"","script_day":null,"location_id":"L1","status":"Unchanged"})";

// Gives each test its own temporary folder and the helpers to make a snapshot, restore it and read
// the result again.
class Restore : public ::testing::Test {
 protected:
  // Project "p1" as the store reads it back after one edit holding a record
  // of each kind the cases below change.
  ProjectSnapshot source() {
    // The snapshot is read back from a store and not built by hand, because restore compares
    // exactly: a value the store fills in or a list it orders otherwise would make a handmade one
    // fail.
    auto made = Bundle::create_in_memory("p1", "Film");
    EXPECT_TRUE(made);
    const std::vector<Command> members{
        Command{command::SetLocation{.id = "L1", .value = Location{.name = "Hall"}}},
        Command{command::SetElement{
            .id = "e1", .value = Element{.category = "Cast", .name = "Anna", .metadata = {}}}},
        Command{command::SetElement{
            .id = "e2", .value = Element{.category = "Props", .name = "Key", .metadata = {}}}},
        Command{command::SetPerson{
            .id = "pe1",
            .value =
                Person{.name = "Ben", .dept = "Camera", .role = "Operator", .rate_cents = 50'000}}},
        Command{command::SetScene{.id = "s1", .value = record<Scene>(scene_json)}},
        Command{command::TagElement{
            .scene_id = "s1",
            .element_id = "e1",
            .value = Tag{.span = ScriptSpan{.block = 0, .start = 0, .end = 4}, .quantity = 1}}},
        Command{command::SetShootDay{
            .id = "d1",
            .value = record<ShootDay>(R"({"day_num":1,"date":"2025-03-14","general_call":null,)"
                                      R"("est_wrap":null,"location_id":null,"weather":null})")}},
        Command{command::SetSceneEstimate{.id = "s1", .value = 30}},
    };
    // One batch, with the location and the element ahead of the scene and the tag that name them.
    auto applied = made->executor().apply(Command{command::Batch{.commands = members}},
                                          executor::HistorySource::Ui);
    EXPECT_EQ(outcome(applied), "ok");
    auto snapshot = made->project_snapshot();
    EXPECT_TRUE(snapshot);
    // If the read failed, the expectation above has already marked the test as failed; the empty
    // snapshot just lets it run on.
    return snapshot ? std::move(*snapshot) : ProjectSnapshot{};
  }

  // Restores into a new bundle on disk; "ok" or the error's text.
  std::string restored(const ProjectSnapshot& snapshot,
                       const std::optional<LiveEnrollment>& enrollment = std::nullopt) {
    // The counter gives each call a new folder, "restore1", then "restore2", so the cases of one
    // test do not meet each other's files.
    folder_ = dir_.path() / ("restore" + std::to_string(++made_));
    auto created = Bundle::create(folder_, snapshot.project.id, snapshot.project.title);
    if (!created) return "create: " + to_string(created.error());
    auto result = restore(std::move(*created), snapshot, enrollment);
    if (result) {
      // Reads through the returned bundle, which shows that it is usable; left() covers what
      // reached the disk.
      auto read = result->project_snapshot();
      EXPECT_TRUE(read && *read == snapshot);
    }
    // The returned bundle is destroyed on leaving, so a later left() opens the folder without this
    // one still holding it.
    return outcome(result);
  }

  // The project of the last restore's folder, opened again.
  ProjectSnapshot left() {
    // The expectation matters for the refusal tests: a folder that fails to open also yields an
    // empty snapshot, which would otherwise pass for a rolled back restore.
    auto opened = Bundle::open(folder_);
    EXPECT_TRUE(opened);
    auto read = opened ? opened->project_snapshot() : Result<ProjectSnapshot>{};
    return read ? std::move(*read) : ProjectSnapshot{};
  }

  // Holds the folders of all restores in the test and must outlive the bundles opened in them.
  testing::TempDir dir_;
  std::filesystem::path folder_;
  int made_ = 0;
};

// The details and the active revision are added without a condition, so even a default snapshot
// gives a batch of two, the second with no revision id.
TEST(BaselineCommand, EmptySnapshotHoldsOnlyTheDetailsAndTheActiveRevision) {
  const Command baseline = baseline_command(ProjectSnapshot{});
  const auto& members = std::get<command::Batch>(baseline).commands;
  ASSERT_EQ(members.size(), 2U);
  EXPECT_TRUE(std::holds_alternative<command::SetProjectDetails>(members[0]));
  EXPECT_EQ(members[1], Command{command::SetActiveRevision{.id = std::nullopt}});
}

// The records need not be storable, as baseline_command copies values into commands without
// validating them. Each kind has at least one record, so a kind left out or moved shows up in the
// comparison.
TEST(BaselineCommand, MembersFollowTheFixedOrderAndCarryTheSnapshotsValues) {
  ProjectSnapshot snapshot;
  // Fields beyond the title are filled so that one lost in details_of's result would be noticed by
  // whoever compares against the snapshot; here both sides use details_of, so the test covers its
  // place in the batch and not its content.
  snapshot.project = ProjectInfo{.id = "p1",
                                 .title = "Film",
                                 .prodco = "Co",
                                 .region_preset = "uk",
                                 .active_revision = "r1",
                                 .settings = record<json::Value>(R"({"a":1})")};
  snapshot.assets = {{"a1", ProjectAsset{.sha256 = "x"}}};
  snapshot.locations = {{"L1", Location{.name = "Hall"}}};
  // Lists keep their own order, even one the store would read differently.
  snapshot.elements = {{"e2", Element{.name = "B"}}, {"e1", Element{.name = "A"}}};
  snapshot.people = {{"pe1", Person{}}};
  snapshot.revisions = {{"r1", ScriptRevision{}}};
  snapshot.scenes = {{"s1", Scene{}}};
  snapshot.shoot_days = {{"d1", ShootDay{}}};
  snapshot.strips = {{"st1", StripItem{}}};
  snapshot.shots = {{"sh1", Shot{}}};
  snapshot.overheads = {{"o1", Overhead{}}};
  snapshot.call_sheets = {{"c1", CallSheet{}}};
  snapshot.alternate_stripboards = {{"alt1", AlternateStripboard{}}};
  // Written as s2 then s1, but this is a keyed map, so the batch carries s1 with 9 before s2 with
  // 5. The elements above are a list and stay e2, e1.
  snapshot.scene_estimates = {{"s2", 5}, {"s1", 9}};
  snapshot.shot_details = {{"sh1", ShotDetails{}}};
  snapshot.actor_names = {{"e1", "Anna"}};
  snapshot.boards = {{"b1", Board{}}};
  snapshot.tags = {SceneTag{.scene_id = "s1", .element_id = "e1"}};
  snapshot.takes = {{"t1", Take{}}};
  snapshot.av_rows = {{"av1", AvRow{}}};
  snapshot.overhead_north_angles = {{"o1", 12.5}};
  const std::vector<Command> expected{
      Command{command::SetProjectDetails{.value = details_of(snapshot.project)}},
      Command{command::SetAsset{.id = "a1", .value = ProjectAsset{.sha256 = "x"}}},
      Command{command::SetLocation{.id = "L1", .value = Location{.name = "Hall"}}},
      Command{command::SetElement{.id = "e2", .value = Element{.name = "B"}}},
      Command{command::SetElement{.id = "e1", .value = Element{.name = "A"}}},
      Command{command::SetPerson{.id = "pe1", .value = Person{}}},
      Command{command::SetScriptRevision{.id = "r1", .value = ScriptRevision{}}},
      Command{command::SetScene{.id = "s1", .value = Scene{}}},
      Command{command::SetShootDay{.id = "d1", .value = ShootDay{}}},
      Command{command::SetStrip{.id = "st1", .value = StripItem{}}},
      Command{command::SetShot{.id = "sh1", .value = Shot{}}},
      Command{command::SetOverhead{.id = "o1", .value = Overhead{}}},
      Command{command::SetCallSheet{.id = "c1", .value = CallSheet{}}},
      Command{command::SetAlternateStripboard{.id = "alt1", .value = AlternateStripboard{}}},
      Command{command::SetSceneEstimate{.id = "s1", .value = 9}},
      Command{command::SetSceneEstimate{.id = "s2", .value = 5}},
      Command{command::SetShotDetails{.id = "sh1", .value = ShotDetails{}}},
      Command{command::SetActorName{.id = "e1", .value = "Anna"}},
      Command{command::SetBoard{.id = "b1", .value = Board{}}},
      Command{command::TagElement{.scene_id = "s1", .element_id = "e1", .value = Tag{}}},
      Command{command::UpsertTake{.id = "t1", .take = Take{}}},
      Command{command::UpsertAvRow{.id = "av1", .row = AvRow{}}},
      Command{command::SetOverheadNorth{.overhead_id = "o1", .north_angle_deg = 12.5}},
      Command{command::SetActiveRevision{.id = "r1"}},
  };
  // Comparing whole batches checks the number, order and values of the members at once.
  EXPECT_EQ(baseline_command(snapshot), Command{command::Batch{.commands = expected}});
}

// Compares after reopening from disk, so it covers what was committed and not just what the live
// connection saw.
TEST_F(Restore, RestoresTheProjectExactlyWithNoHistory) {
  const ProjectSnapshot snapshot = source();
  ASSERT_EQ(restored(snapshot), "ok");
  EXPECT_EQ(left(), snapshot);
  // The edit in source() went through the executor as a user edit, but in another bundle; the
  // restored one must have no rows in either log.
  EXPECT_EQ(testing::integer_of(folder_ / "project.sqlite", "SELECT count(*) FROM undo_log"), 0);
  EXPECT_EQ(testing::integer_of(folder_ / "project.sqlite", "SELECT count(*) FROM op_log"), 0);
}

// A valid enrollment for the project "p1" of source(). The refusal cases each spoil one field of a
// fresh copy.
LiveEnrollment downloaded() {
  return LiveEnrollment{.live_id = "p1",
                        .endpoint = "https://live.invalid",
                        .client_id = "c2",
                        .archive_local = false,
                        .seed = false};
}

// A downloaded copy: attached from its first commit, with nothing to undo,
// and its first edit goes to Live.
TEST_F(Restore, AGivenEnrollmentIsInForceWithNothingToUndo) {
  const ProjectSnapshot snapshot = source();
  ASSERT_EQ(restored(snapshot, downloaded()), "ok");
  // Opened anew, so the enrollment seen below is the one stored in the file.
  auto opened = Bundle::open(folder_);
  ASSERT_TRUE(opened);
  const auto status = opened->live_status();
  // Two conditions in one: the status could be read, and it holds an enrollment.
  ASSERT_TRUE(status && *status) << outcome(status);
  EXPECT_EQ((*status)->client_id, "c2");
  EXPECT_EQ((*status)->endpoint, "https://live.invalid");
  EXPECT_EQ(opened->history_depths().value(), (bundle::HistoryDepths{.undo = 0, .redo = 0}));
  // Undo on an empty history succeeds and returns no events, and the line after it shows that the
  // enrollment survived the attempt.
  EXPECT_EQ(opened->executor().undo().value(), executor::Events{}) << "nothing to undo";
  EXPECT_TRUE(opened->live_status().value()) << "still attached";
  const Command edit{command::SetLocation{.id = "L1", .value = Location{.name = "Barn"}}};
  ASSERT_EQ(outcome(opened->executor().apply(edit, executor::HistorySource::Ui)), "ok");
  // One pending operation is the edit just made; the restored records are not queued with it.
  EXPECT_EQ(opened->live_status().value()->pending, 1U);
}

// An enrollment an attach would refuse is refused before anything is written.
TEST_F(Restore, AnEnrollmentIsCheckedAsAnAttachChecksIt) {
  const ProjectSnapshot snapshot = source();
  struct Case {
    std::string_view name;
    std::function<void(LiveEnrollment&)> change;
    std::string expected;
  };
  // Each case changes one field, so the expected text can come from that field alone. The blank
  // client id gets the text of an identifier check, the other two get texts about Live fields.
  const std::vector<Case> cases{
      {"a blank client id", [](LiveEnrollment& e) { e.client_id = " "; },
       "Expected a nonempty identifier."},
      {"a client id of 129 bytes", [](LiveEnrollment& e) { e.client_id = std::string(129, 'c'); },
       "Invalid command: Live ID is too long."},
      {"a blank endpoint", [](LiveEnrollment& e) { e.endpoint = ""; },
       "Live endpoint is required."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LiveEnrollment enrollment = downloaded();
    c.change(enrollment);
    EXPECT_EQ(restored(snapshot, enrollment), c.expected);
    // An empty element list shows that the baseline was not kept, and an empty sync_state that no
    // enrollment row was.
    EXPECT_TRUE(left().elements.empty());
    EXPECT_EQ(testing::integer_of(folder_ / "project.sqlite", "SELECT count(*) FROM sync_state"),
              0);
  }
}

// Takes the snapshot from a fresh bundle, so that it has the id and title the new bundle is
// created with and whatever else the store gives an empty project.
TEST_F(Restore, EmptyProjectRestores) {
  auto fresh = Bundle::create_in_memory("p1", "Film");
  ASSERT_TRUE(fresh);
  auto snapshot = fresh->project_snapshot();
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(restored(*snapshot), "ok");
}

// Every refusal leaves the new bundle as it was created, the read-back's too:
// it is compared before the commit.
TEST_F(Restore, Refusals) {
  using Change = std::function<void(ProjectSnapshot&)>;
  // Built once and copied for each case, so a change made by one does not reach the next.
  const ProjectSnapshot base = source();
  const std::string inexact = refused(Refusal::LiveBootstrapInexact);
  struct Case {
    std::string_view name;
    Change change;
    std::string expected;
  };
  // The changes reach different steps of the restore. Source() sets no role_preset, yet clearing
  // it makes the read-back differ, so the store fills it in. The tag's end of 99 lies beyond the
  // 20 characters of its block. The name with a NUL is built with an explicit length of 4, because
  // a plain literal would end at "Ke". The value 9007199254740992 is 2^53, one above the largest
  // integer JavaScript counts as exact.
  const std::vector<Case> cases{
      {"a list in another order than the store reads it",
       [](ProjectSnapshot& s) { std::swap(s.elements[0], s.elements[1]); }, inexact},
      {"a value the store normalises",
       [](ProjectSnapshot& s) { s.people[0].second.role_preset.reset(); }, inexact},
      {"a tag outside its scene's text", [](ProjectSnapshot& s) { s.tags[0].tag.span->end = 99; },
       to_string(Error::TagRange{})},
      {"a scene naming a location the snapshot lacks",
       [](ProjectSnapshot& s) { s.locations.clear(); },
       to_string(Error::Missing{"locations", "L1"})},
      {"daily records of a shoot day the snapshot lacks",
       [](ProjectSnapshot& s) { s.daily.actuals["d9"] = DailyActuals{}; },
       to_string(Error::Missing{"Shoot day", "d9"})},
      {"a text holding NUL",
       [](ProjectSnapshot& s) { s.elements[1].second.name = std::string("Ke\0y", 4); },
       refused(Refusal::TextHoldsNul)},
      {"a text that is not UTF-8", [](ProjectSnapshot& s) { s.elements[1].second.notes = "\xff"; },
       refused(Refusal::TextNotUtf8)},
      {"a person's rate of 2^53",
       [](ProjectSnapshot& s) { s.people[0].second.rate_cents = 9'007'199'254'740'992; },
       "The rate exceeds the supported JavaScript integer range."},
      {"free JSON holding 2^53",
       [](ProjectSnapshot& s) {
         // The same number inside free JSON, which has no field of its own to bound, so the error
         // speaks of project JSON and not of a rate.
         s.elements[0].second.metadata = record<json::Value>(R"({"n":9007199254740992})");
       },
       "Project JSON exceeds the supported JavaScript integer range."},
      {"a record refused by validation",
       [](ProjectSnapshot& s) { s.elements[0].second.name = " "; },
       "Element name cannot be blank."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjectSnapshot snapshot = base;
    c.change(snapshot);
    EXPECT_EQ(restored(snapshot), c.expected);
    const ProjectSnapshot remaining = left();
    // The counts are unsigned, so a sum of 0 means that each of the five is empty.
    EXPECT_EQ(remaining.elements.size() + remaining.scenes.size() + remaining.locations.size() +
                  remaining.people.size() + remaining.tags.size(),
              0U);
  }
}

// Budget lines are not part of the baseline command, so checking the batch alone would let this
// rate through; budget_bounds has to catch it before the direct write.
TEST_F(Restore, BudgetRatesAreBoundedThoughWrittenDirectly) {
  ProjectSnapshot snapshot = source();
  snapshot.budget.lines = {{"l1", BudgetLine{.rate_cents = 9'007'199'254'740'992}}};
  EXPECT_EQ(restored(snapshot), "The rate exceeds the supported JavaScript integer range.");
  EXPECT_TRUE(left().budget.lines.empty());
}

// Calls restore itself instead of restored(), because the lock must be taken after the bundle is
// created and before the restore begins.
TEST_F(Restore, ATransactionThatCannotBeginIsTheSqliteError) {
  const ProjectSnapshot snapshot = source();
  folder_ = dir_.path() / "locked";
  auto created = Bundle::create(folder_, "p1", "Film");
  ASSERT_TRUE(created);
  auto other = testing::raw_connection(folder_ / "project.sqlite");
  // A second connection now holds the write lock, so the restore's own IMMEDIATE begin fails.
  testing::run_sql(other, "BEGIN IMMEDIATE");
  auto result = restore(std::move(*created), snapshot);
  ASSERT_FALSE(result);
  // Checks the kind of error and not its text, which comes from SQLite.
  EXPECT_TRUE(result.error().is<sqlite::Error>()) << debug_string(result.error());
  // Releases the lock before left() opens the same project again.
  testing::run_sql(other, "ROLLBACK");
  EXPECT_TRUE(left().elements.empty());
}

}  // namespace
}  // namespace kelvo::store::live::bootstrap
