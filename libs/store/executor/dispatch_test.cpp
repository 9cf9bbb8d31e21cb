/*
 * Runs commands through execute() against a project database and checks four things: the result or
 * refusal text, the events, the inverse command, and the stored state afterwards. Most tests seed
 * rows with the put_ helpers or raw SQL, run a command in Edit mode, then replay the returned
 * inverse in Undo mode and compare snapshots taken before and after. The mode matters because some
 * checks apply to new edits but are skipped on replay, while others hold in every mode. Each run
 * clears the recorded events, so they must be checked before the next run.
 */
#include "store/executor/dispatch.hpp"

#include "core/json/json.hpp"
#include "store/rows/details.hpp"
#include "store/rows/script.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/testing/handlers.hpp"
#include "store/testing/project_rows.hpp"
#include "store/testing/records.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo::store::executor::mutation {
namespace {

using testing::outcome;
using testing::record;

using testing::all_modes;
using testing::mode_name;

// Builds a strip that shows a scene. An empty day means the strip exists but is not scheduled on
// any shoot day.
Command scene_strip(std::string id, std::optional<std::string> day, std::uint32_t position,
                    std::string scene_id) {
  return Command{command::SetStrip{
      .id = std::move(id),
      .value = StripItem{.day_id = std::move(day),
                         .position = position,
                         .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}}}};
}

// Scene, element, quantity and notes are fixed, so two tags built here differ only in their span.
// That lets a test compare a whole inverse command with tag(0, 2, 6).
Command tag(std::uint32_t block, std::uint32_t start, std::uint32_t end) {
  return Command{command::TagElement{
      .scene_id = "s1",
      .element_id = "e1",
      .value = Tag{.span = ScriptSpan{.block = block, .start = start, .end = end},
                   .quantity = 1,
                   .notes = ""}}};
}

// Seeds element e1 for every test, because tag() and the element removal test refer to it by that
// id. Scenes, days, shots and strips are left to each test.
struct Dispatch : testing::ProjectRows {
  Dispatch() {
    testing::run_sql(c(),
                     "INSERT INTO elements (id, project_id, category, name, notes, "
                     "metadata_json) VALUES ('e1', 'p1', 'Props', 'LAMP', '', 'null')");
  }

  // Runs the command; its events land in `events`.
  Result<Command> run(const Command& command, MutationMode mode = MutationMode::Edit) {
    // Without the reset, events from setup commands would pile up and the exact comparisons in the
    // tests would fail.
    events.clear();
    return execute(c(), p, command, events, mode);
  }
  // Renders the whole project as text, so an undo can be checked against everything stored rather
  // than one row. A failed read becomes an error text, which then shows up in the comparison.
  std::string state() {
    auto read = snapshot::read(c(), p);
    return read ? json::to_text(*read) : "error: " + debug_string(read.error());
  }

  Events events;
};

// Scheduling a scene on a day of another unit is refused for Edit, while the other modes accept it
// so that stored history can be replayed.
TEST_F(Dispatch, StripUnitAgreementIsCheckedOnlyForNewEdits) {
  put_scene("s1", scene("1"));
  put_day("d1", 1, "Second");
  put_strip("st1", std::nullopt, 0, strip_kind::Scene{.scene_id = "s1"});
  for (const MutationMode mode : all_modes) {
    const bool refused = mode == MutationMode::Edit;
    auto moved = run(scene_strip("st1", "d1", 0, "s1"), mode);
    EXPECT_EQ(outcome(moved), refused ? testing::refused(Refusal::SceneOffUnit) : "ok")
        << mode_name(mode);
    // Where the move succeeded, its inverse takes the strip off the day again. Every mode
    // therefore starts from the same unscheduled strip.
    if (moved) {
      ASSERT_EQ(outcome(run(*moved, MutationMode::Undo)), "ok");
    }
  }
  // On the wrong day already, only the position changes: no check.
  put_strip("st1", "d1", 0, strip_kind::Scene{.scene_id = "s1"});
  // The strip keeps day d1 and goes from position 0 to 3. Even in Edit mode this passes, since the
  // unit check is tied to a change of day and not to the strip's current placement.
  EXPECT_EQ(outcome(run(scene_strip("st1", "d1", 3, "s1"))), "ok");
}

// A schedule event lists the new day first and the day left behind second, with an empty entry
// standing for unscheduled.
TEST_F(Dispatch, StripEventsNameTheNewDayThenTheOld) {
  put_scene("s1", scene("1"));
  put_day("dA", 1);
  put_day("dB", 2);
  using Days = std::vector<std::optional<std::string>>;
  // The cases are steps of one sequence and cannot be reordered. The strip is created unscheduled,
  // moves to dA, then to dB, and is removed. Moving from dA to dB yields dB, dA; creation has no
  // old day and removal has no new one, so each of those lists a single entry.
  const struct Case {
    Command command;
    Days days;
  } cases[] = {
      {scene_strip("st1", std::nullopt, 0, "s1"), Days{std::nullopt}},
      {scene_strip("st1", "dA", 0, "s1"), Days{"dA", std::nullopt}},
      {scene_strip("st1", "dB", 0, "s1"), Days{"dB", "dA"}},
      {Command{command::SetStrip{.id = "st1", .value = std::nullopt}}, Days{"dB"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(outcome(run(c.command)), "ok") << json::to_text(c.command);
    EXPECT_EQ(events, Events{domain_event::ScheduleChanged{.affected_days = c.days}})
        << json::to_text(c.command);
  }
}

// Span offsets count characters, not bytes, and the end is exclusive. An end of 4 covers the whole
// word, whereas 5 is its byte length and is refused. Block 1 does not exist, so even an empty span
// there is refused.
TEST_F(Dispatch, TagSpanMustLieInsideTheSceneText) {
  // "Café" has four characters in five bytes.
  put_scene("s1", scene("1", "Main", R"([{"kind":"Action","text":"Café"}])"));
  const struct Case {
    Command command;
    std::string_view result;
  } cases[] = {
      {tag(0, 0, 4), "ok"},
      {tag(0, 0, 5), "The script tag lies outside its scene text."},
      {tag(1, 0, 0), "The script tag lies outside its scene text."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(run(c.command)), c.result) << json::to_text(c.command);
    // A stored inverse is replayed without the check.
    EXPECT_EQ(outcome(run(c.command, MutationMode::Undo)), "ok") << json::to_text(c.command);
  }
  // The span would fit in s1, so the error can only come from the unknown scene id.
  Command elsewhere = tag(0, 0, 1);
  std::get<command::TagElement>(elsewhere).scene_id = "nowhere";
  EXPECT_EQ(outcome(run(elsewhere)), "Scene nowhere could not be found.");
}

// An exterior scene cannot be marked as a cover set by new input, and here Redo counts as new
// input along with Edit. Undo alone gets through, unlike the strip unit check, which lets Redo
// pass as well.
TEST_F(Dispatch, CoverSetsMustBeInteriorScenesForNewInput) {
  Scene exterior = scene("1");
  exterior.script.int_ext = InteriorExterior::Exterior;
  put_scene("s1", exterior);
  const auto cover = [](bool is_cover) {
    return Command{command::SetSceneScheduling{
        .scene_id = "s1", .is_cover_set = is_cover, .episode = std::nullopt, .unit = "Main"}};
  };
  // Clearing the flag on an exterior scene is allowed. It also stores the values that the inverse
  // of the later Undo run is expected to give back.
  EXPECT_EQ(outcome(run(cover(false))), "ok");
  EXPECT_EQ(outcome(run(cover(true))), testing::refused(Refusal::CoverSetExterior));
  EXPECT_EQ(outcome(run(cover(true), MutationMode::Redo)),
            testing::refused(Refusal::CoverSetExterior));
  auto undone = run(cover(true), MutationMode::Undo);
  ASSERT_EQ(outcome(undone), "ok");
  EXPECT_EQ(*undone, cover(false));
  EXPECT_EQ(events, Events{domain_event::SceneChanged{.id = "s1"}});
  Command missing = cover(false);
  std::get<command::SetSceneScheduling>(missing).scene_id = "nowhere";
  EXPECT_EQ(outcome(run(missing)), "Scene nowhere could not be found.");
}

// When an edit shifts the script blocks, a tag is moved to the block that now holds its words, and
// the inverse has to put both the text and the tag back.
TEST_F(Dispatch, TagsFollowTheirWordsWhenBlocksChange) {
  put_scene("s1", scene("1", "Main", R"([{"kind":"Action","text":"A lamp glows."}])"));
  // Characters 2 up to 6 of "A lamp glows." are the word "lamp".
  ASSERT_EQ(outcome(run(tag(0, 2, 6))), "ok");
  const std::string before = state();
  Scene edited =
      scene("1", "Main",
            R"([{"kind":"Action","text":"Night."},{"kind":"Action","text":"A lamp glows."}])");
  // A new first block pushes the tagged sentence from block 0 to block 1. The offsets within the
  // block stay 2 to 6, so only the block number of the tag changes.
  auto inverse = run(Command{command::SetScene{.id = "s1", .value = edited}});
  ASSERT_EQ(outcome(inverse), "ok");
  // The moved tag is announced as a breakdown change ahead of the scene change. The comparison is
  // exact, so the order counts.
  EXPECT_EQ(events, (Events{domain_event::BreakdownChanged{.scene_id = "s1"},
                            domain_event::SceneChanged{.id = "s1"}}));
  EXPECT_EQ(
      *rows::script::tag(c(), p, "s1", "e1"),
      (Tag{.span = ScriptSpan{.block = 1, .start = 2, .end = 6}, .quantity = 1, .notes = ""}));
  const auto* batch = std::get_if<command::Batch>(&*inverse);
  ASSERT_NE(batch, nullptr) << json::to_text(*inverse);
  // The scene text comes first and the tag's old span second, so the span is written back against
  // the text it belongs to.
  ASSERT_EQ(batch->commands.size(), 2U);
  EXPECT_TRUE(std::holds_alternative<command::SetScene>(batch->commands[0]));
  EXPECT_EQ(batch->commands[1], tag(0, 2, 6));
  ASSERT_EQ(outcome(run(*inverse, MutationMode::Undo)), "ok");
  EXPECT_EQ(state(), before);

  // The same replacement replayed as an undo relocates nothing.
  ASSERT_EQ(
      outcome(run(Command{command::SetScene{.id = "s1", .value = edited}}, MutationMode::Undo)),
      "ok");
  // No breakdown event appears because the tag was not touched. It still says block 0, 2 to 6,
  // which in the new text falls on "ght." of "Night."; an undo relies on the tag commands in its
  // own batch to place tags.
  EXPECT_EQ(events, Events{domain_event::SceneChanged{.id = "s1"}});
  EXPECT_EQ(
      *rows::script::tag(c(), p, "s1", "e1"),
      (Tag{.span = ScriptSpan{.block = 0, .start = 2, .end = 6}, .quantity = 1, .notes = ""}));
}

// The members depend on each other: the first creates the strip and the second moves it to d1.
// Their inverses must therefore run last to first.
TEST_F(Dispatch, BatchRunsMembersInOrderAndReversesTheirInverses) {
  put_scene("s1", scene("1"));
  put_day("d1", 1);
  const Command first = scene_strip("st1", std::nullopt, 0, "s1");
  const Command second = scene_strip("st1", "d1", 0, "s1");
  auto inverse = run(Command{command::Batch{.commands = {first, second}}});
  ASSERT_EQ(outcome(inverse), "ok");
  // Undoing the move puts back the value written by the first member, and undoing the creation
  // removes the strip. In the opposite order the strip would be removed and then created again.
  EXPECT_EQ(*inverse, (Command{command::Batch{
                          .commands = {
                              Command{command::SetStrip{
                                  .id = "st1", .value = std::get<command::SetStrip>(first).value}},
                              Command{command::SetStrip{.id = "st1", .value = {}}},
                          }}}));
  EXPECT_EQ(events.size(), 2U);
  ASSERT_EQ(outcome(run(*inverse, MutationMode::Undo)), "ok");
  EXPECT_EQ(*rows::schedule::strip_rows().get(c(), p, "st1"), std::nullopt);
}

// A batch does not roll back by itself. When the second member fails, the strip written by the
// first is still there, so a caller that wants all or nothing has to undo the writes, for example
// by rolling back its transaction.
TEST_F(Dispatch, FailingBatchMemberLeavesEarlierWritesToTheCaller) {
  put_scene("s1", scene("1"));
  auto failed = run(Command{command::Batch{
      .commands = {scene_strip("st1", std::nullopt, 0, "s1"),
                   Command{command::SetShootDayUnit{.shoot_day_id = "nowhere", .unit = "B"}}}}});
  EXPECT_EQ(outcome(failed), "Shoot day nowhere could not be found.");
  EXPECT_NE(*rows::schedule::strip_rows().get(c(), p, "st1"), std::nullopt);
}

// With a name the command creates or replaces the account; without one it removes it. The code is
// fixed, so accounts built here differ only in id and name.
Command budget_account(std::string id, std::optional<std::string> name) {
  budget_edit::Account edit;
  edit.id = std::move(id);
  if (name) edit.value = BudgetAccount{.code = "1100", .name = std::move(*name)};
  return Command{command::EditBudget{.edit = std::move(edit)}};
}

// A batch made up only of budget edits still reports one event per member, even when two members
// touch the same account.
TEST_F(Dispatch, BudgetOnlyBatchAnnouncesEachMemberAndReversesTheInverses) {
  auto inverse = run(Command{
      command::Batch{.commands = {budget_account("a1", "Camera"), budget_account("a2", "Grip"),
                                  budget_account("a1", "Lenses")}}});
  ASSERT_EQ(outcome(inverse), "ok");
  EXPECT_EQ(events, Events(3, domain_event::BudgetChanged{}));
  // Account a1 is written twice, so it appears twice in the inverse. Undoing "Lenses" first
  // restores "Camera", then a2 is removed, and the last step removes a1, which did not exist
  // before the batch.
  EXPECT_EQ(*inverse, (Command{command::Batch{.commands = {budget_account("a1", "Camera"),
                                                           budget_account("a2", std::nullopt),
                                                           budget_account("a1", std::nullopt)}}}));
  ASSERT_EQ(outcome(run(*inverse, MutationMode::Undo)), "ok");
  // After the undo no finance row may remain. The fallback of -1 keeps a failed query from passing
  // as a count of zero.
  EXPECT_EQ(c().query_integer("SELECT count(*) FROM finance").value_or(-1), 0);
}

// Deleting a scene also removes its AV rows and its estimate, neither of which is part of the
// scene value. The inverse needs separate commands for them.
TEST_F(Dispatch, RemovedSceneComesBackWithItsEstimateAndAvRows) {
  put_scene("s1", scene("1"));
  // The estimate is written by SQL, directly into its own column, because the scene value given to
  // put_scene does not set it.
  testing::run_sql(c(), "UPDATE scenes SET estimate_minutes = 45 WHERE id = 's1'");
  put_av_row("av1", "s1", 0);
  put_av_row("av2", "s1", 1);
  const std::string before = state();
  auto inverse = run(Command{command::SetScene{.id = "s1", .value = std::nullopt}});
  ASSERT_EQ(outcome(inverse), "ok");
  // Two AV rows go, but a single AV event is reported for the scene, ahead of the scene's own
  // event.
  EXPECT_EQ(events, (Events{domain_event::AvScriptChanged{.scene_id = "s1"},
                            domain_event::SceneChanged{.id = "s1"}}));
  const auto* outer = std::get_if<command::Batch>(&*inverse);
  ASSERT_NE(outer, nullptr) << json::to_text(*inverse);
  // Three members are expected: one nested batch for the scene and its estimate, then one command
  // for each of the two AV rows. The scene has to come first, as the others refer to it.
  ASSERT_EQ(outer->commands.size(), 3U) << json::to_text(*inverse);
  const auto* record_batch = std::get_if<command::Batch>(&outer->commands[0]);
  ASSERT_NE(record_batch, nullptr) << json::to_text(*inverse);
  ASSERT_EQ(record_batch->commands.size(), 2U);
  EXPECT_TRUE(std::holds_alternative<command::SetScene>(record_batch->commands[0]));
  EXPECT_EQ(record_batch->commands[1],
            (Command{command::SetSceneEstimate{.id = "s1", .value = 45U}}));
  EXPECT_TRUE(std::holds_alternative<command::UpsertAvRow>(outer->commands[1]));
  ASSERT_EQ(outcome(run(*inverse, MutationMode::Undo)), "ok");
  EXPECT_EQ(state(), before);
}

// Details and takes are stored apart from the shot value, so the full snapshot comparison at the
// end is what proves that both return with the shot.
TEST_F(Dispatch, RemovedShotComesBackWithDetailsAndTakes) {
  put_scene("s1", scene("1"));
  put_shot("sh1", shot("s1", "1A", 0));
  testing::run_sql(
      c(),
      R"(UPDATE shots SET details_json = '{"subject":"Anna","lens_text":"50mm"}' WHERE id = 'sh1')");
  ASSERT_EQ(outcome(run(Command{command::UpsertTake{
                .id = "t1",
                .take = record<Take>(
                    R"({"shot_id":"sh1","take_num":1,"camera_roll":"A001","sound_roll":"S001",)"
                    R"("lens_mm":null,"circled":true,"duration_sec":12,"notes":"",)"
                    R"("recorded_at":"2025-03-14 10:00:00.0 +00:00:00"})")}})),
            "ok");
  const std::string before = state();
  auto inverse = run(Command{command::SetShot{.id = "sh1", .value = std::nullopt}});
  ASSERT_EQ(outcome(inverse), "ok");
  // The loss of the takes is announced before the loss of the shot, matching the order in which
  // the handler removes them.
  EXPECT_EQ(events, (Events{domain_event::TakeChanged{.shot_id = "sh1"},
                            domain_event::ShotChanged{.id = "sh1"}}));
  ASSERT_EQ(outcome(run(*inverse, MutationMode::Undo)), "ok");
  EXPECT_EQ(state(), before);
}

// A scene or shoot day used by an alternate stripboard cannot be deleted, and replaying history
// does not lift that rule.
TEST_F(Dispatch, DeletionGuardsRunInEveryMode) {
  put_scene("s1", scene("1"));
  put_day("d1", 1);
  // The alternate holds one strip that refers to both d1 and s1, so this single record blocks both
  // deletions below.
  ASSERT_EQ(outcome(run(Command{command::SetAlternateStripboard{
                .id = "alt",
                .value = record<AlternateStripboard>(
                    R"({"name":"Plan B","strips":[["st1",{"day_id":"d1","position":0,)"
                    R"("kind":{"Scene":{"scene_id":"s1"}}}]]})")}})),
            "ok");
  const struct Case {
    Command command;
    std::string_view error;
  } cases[] = {
      {Command{command::SetScene{.id = "s1", .value = std::nullopt}},
       testing::refused(Refusal::SceneOnAlternates)},
      {Command{command::SetShootDay{.id = "d1", .value = std::nullopt}},
       testing::refused(Refusal::ShootDayOnAlternates)},
  };
  // Every attempt is refused and removes nothing, so the same rows can serve all modes in turn.
  for (const MutationMode mode : all_modes) {
    for (const Case& c : cases) {
      EXPECT_EQ(outcome(run(c.command, mode)), c.error)
          << json::to_text(c.command) << " " << mode_name(mode);
    }
  }
}

// An asset can be created, written again unchanged, or deleted, but its metadata cannot be
// altered. Deletion fails while a board or a shot still uses the image.
TEST_F(Dispatch, AssetRowsAreImmutableAndGuardedOnDelete) {
  put_scene("s1", scene("1"));
  // The hash is 64 characters long, the length of a SHA-256 digest in hex.
  const ProjectAsset image{.sha256 = std::string(64, 'b'),
                           .mime = "image/png",
                           .filename = "still.png",
                           .width = 4,
                           .height = 3,
                           .added_at = "2025-03-14T10:00:00Z",
                           .byte_size = 99};
  const Command create{command::SetAsset{.id = "a1", .value = image}};
  auto inverse = run(create);
  ASSERT_EQ(outcome(inverse), "ok");
  EXPECT_EQ(*inverse, (Command{command::SetAsset{.id = "a1", .value = std::nullopt}}));
  EXPECT_EQ(events, Events{domain_event::AssetChanged{.id = "a1"}});
  // Writing an identical asset succeeds, and its inverse is the same asset and not a removal,
  // because the row was already there. Undoing the repeat must not delete it.
  auto again = run(create);
  ASSERT_EQ(outcome(again), "ok");
  EXPECT_EQ(*again, create);
  ProjectAsset renamed = image;
  renamed.filename = "other.png";
  EXPECT_EQ(outcome(run(Command{command::SetAsset{.id = "a1", .value = renamed}})),
            testing::refused(Refusal::AssetMetadataImmutable));

  ASSERT_EQ(
      outcome(run(Command{command::SetBoard{
          .id = "b1",
          .value =
              Board{.name = "Look",
                    .items = {{"i1", BoardItem{.width = 1,
                                               .height = 1,
                                               .kind = board_item::Image{.asset_id = "a1",
                                                                         .caption = ""}}}}}}})),
      "ok");
  Shot boarded = shot("s1", "1A", 0);
  boarded.storyboard_asset_id = "a1";
  put_shot("sh1", boarded);
  const Command remove{command::SetAsset{.id = "a1", .value = std::nullopt}};
  // The asset has two users at this point. The board is reported first, and the shot's reference
  // shows only after the board is gone.
  EXPECT_EQ(outcome(run(remove)), testing::refused(Refusal::ImageOnBoards));
  ASSERT_EQ(outcome(run(Command{command::SetBoard{.id = "b1", .value = std::nullopt}})), "ok");
  // The storyboard reference is stopped by the database and not by a refusal, so the test checks
  // for the error type instead of a sentence.
  auto storyboard = run(remove);
  ASSERT_FALSE(storyboard);
  EXPECT_TRUE(storyboard.error().is<sqlite::Error>()) << debug_string(storyboard.error());
  // Writing the shot again without a storyboard image drops the last reference, after which the
  // same deletion succeeds.
  put_shot("sh1", shot("s1", "1A", 0));
  auto removed = run(remove);
  ASSERT_EQ(outcome(removed), "ok");
  EXPECT_EQ(*removed, create);
}

// The actor name is not part of the element value. The inverse of a removal carries it as a final
// command, to run once the element exists again.
TEST_F(Dispatch, RemovedElementAndOverheadCarryTheirSideValues) {
  testing::run_sql(c(), "UPDATE elements SET actor_name = 'Ann Lee' WHERE id = 'e1'");
  const std::string before = state();
  auto inverse = run(Command{command::SetElement{.id = "e1", .value = std::nullopt}});
  ASSERT_EQ(outcome(inverse), "ok");
  const auto* batch = std::get_if<command::Batch>(&*inverse);
  ASSERT_NE(batch, nullptr) << json::to_text(*inverse);
  EXPECT_EQ(batch->commands.back(),
            (Command{command::SetActorName{.id = "e1", .value = std::string("Ann Lee")}}));
  ASSERT_EQ(outcome(run(*inverse, MutationMode::Undo)), "ok");
  EXPECT_EQ(state(), before);
}

// Commands that are worked out into other changes report their planning errors behind the prefix
// "Invalid command: ", and a refused one leaves no events. Day d1 exists so that the last case can
// fail on nothing but its empty scene list.
TEST_F(Dispatch, DerivedCommandRefusalsCarryThePlannersSentence) {
  put_day("d1", 1);
  const struct Case {
    Command command;
    std::string_view error;
  } cases[] = {
      {Command{command::PushGearToBudget{.gear_ids = {"g1"}, .account_id = "nowhere"}},
       "Invalid command: Choose an existing budget account."},
      {Command{command::RainSwapDay{.shoot_day_id = "nowhere", .cover_scene_ids = {"s1"}}},
       "Invalid command: The rain-swap shoot day was not found."},
      {Command{command::RainSwapDay{.shoot_day_id = "d1", .cover_scene_ids = {}}},
       "Invalid command: Select one or more distinct cover scenes."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(run(c.command)), c.error) << json::to_text(c.command);
    EXPECT_TRUE(events.empty()) << json::to_text(c.command);
  }
}

// Three dependent edits are made and then undone last to first, ending in the exact starting
// snapshot.
TEST_F(Dispatch, OverheadNodesAndNorthRestoreExactly) {
  put_scene("s1", scene("1"));
  const auto plan = record<Overhead>(
      R"({"scene_id":"s1","name":"Flat","underlay_asset_id":null,"px_per_foot":10.0,)"
      R"("grid_width_feet":20.0,"grid_height_feet":20.0,"nodes":{}})");
  ASSERT_EQ(outcome(run(Command{command::SetOverhead{.id = "o1", .value = plan}})), "ok");
  const std::string before = state();
  const auto node = record<OverheadNode>(R"({"kind":"camera","x":1.0,"y":2.0,"properties":{}})");
  // The order builds up state for the deletion: by the time the plan is removed it holds node n1
  // and a north angle of 90, and both must be recoverable.
  const Command edits[] = {
      Command{command::UpsertOverheadNode{.overhead_id = "o1", .node_id = "n1", .value = node}},
      Command{command::SetOverheadNorth{.overhead_id = "o1", .north_angle_deg = 90.0}},
      Command{command::SetOverhead{.id = "o1", .value = std::nullopt}},
  };
  std::vector<Command> inverses;
  for (const Command& edit : edits) {
    auto inverse = run(edit);
    ASSERT_EQ(outcome(inverse), "ok") << json::to_text(edit);
    EXPECT_EQ(events, Events{domain_event::OverheadChanged{.id = "o1"}}) << json::to_text(edit);
    inverses.push_back(std::move(*inverse));
  }
  // The node is part of the plan value, so it returns inside SetOverhead. The angle is not, so it
  // needs a second command after the plan. The expected value is the original plan with n1 added.
  EXPECT_EQ(json::to_text(inverses.back()),
            json::to_text(Command{command::Batch{
                .commands = {Command{command::SetOverhead{.id = "o1",
                                                          .value =
                                                              [&] {
                                                                Overhead stored = plan;
                                                                stored.nodes.emplace("n1", node);
                                                                return stored;
                                                              }()}},
                             Command{command::SetOverheadNorth{.overhead_id = "o1",
                                                               .north_angle_deg = 90.0}}}}}));
  // Going backwards first recreates the plan with its node and angle, then resets the angle, then
  // removes the node. The earlier inverses need the plan to exist, so a forward pass would not
  // work.
  for (auto inverse = inverses.rbegin(); inverse != inverses.rend(); ++inverse) {
    ASSERT_EQ(outcome(run(*inverse, MutationMode::Undo)), "ok") << json::to_text(*inverse);
  }
  EXPECT_EQ(state(), before);
  EXPECT_EQ(outcome(run(Command{command::UpsertOverheadNode{
                .overhead_id = "nowhere", .node_id = "n1", .value = node}})),
            "Overhead nowhere could not be found.");
}

}  // namespace
}  // namespace kelvo::store::executor::mutation
