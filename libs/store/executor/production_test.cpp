/*
 * Runs production commands against a fixture database and checks the stored rows, the returned
 * inverse, the announced events and the refusal texts. run() applies one command to project p1 and
 * leaves its events in a shared list, undo() replays an inverse in Undo mode, and round_trip()
 * joins the two and compares the project state before and after. Because round_trip() ends where
 * it began, tests that look at stored rows or build on the result run the command once more.
 * Refusals are compared as text through outcome(), where success reads "ok".
 */
#include "store/executor/production.hpp"

#include "core/json/json.hpp"
#include "store/assets/rows.hpp"
#include "store/rows/guards.hpp"
#include "store/rows/production.hpp"
#include "store/testing/handlers.hpp"
#include "store/testing/records.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::executor {
namespace {

using testing::outcome;
using testing::record;

using testing::all_modes;
using testing::mode_name;

// Every command sent through these helpers goes to project p1. A test that needs another project
// calls production::execute or the guard directly.
class Production : public testing::HandlerProject {
 protected:
  Result<Command> run(const Command& command, MutationMode mode = MutationMode::Edit) {
    // execute appends to the list, so without this the exact comparisons of `events` would also
    // see what earlier commands announced.
    events.clear();
    return production::execute(c(), "p1", command, mode, events);
  }

  // Replays a stored inverse as the dispatch would: batch members in order.
  Status undo(const Command& inverse) {
    if (const auto* batch = std::get_if<command::Batch>(&inverse)) {
      // Members run in stored order and the first failure stops the replay, so the rest of the
      // batch is not applied and the caller gets that error.
      for (const Command& member : batch->commands) {
        if (auto done = undo(member); !done) return done;
      }
      return {};
    }
    // The undo's events go to a throwaway list, which leaves `events` holding those of the last
    // run().
    Events ignored;
    auto done = production::execute(c(), "p1", inverse, MutationMode::Undo, ignored);
    if (!done) return std::unexpected(done.error());
    return {};
  }

  // Applies `command`, then its inverse as an undo, and expects the project
  // exactly as before; returns the inverse.
  Command round_trip(const Command& command) {
    // Taken before the command runs, this text is the reference for both later comparisons: the
    // state must differ from it after the command and equal it again after the undo.
    const std::string before = state();
    auto inverse = run(command);
    EXPECT_TRUE(inverse) << json::to_text(command) << ": " << outcome(inverse);
    // An empty batch stands in for the missing inverse, so the caller can go on to its own
    // comparison instead of dereferencing an error.
    if (!inverse) return command::Batch{};
    // A command that wrote nothing would pass the undo comparison without proving anything, so the
    // change itself is checked first.
    EXPECT_NE(state(), before) << json::to_text(command) << " changed nothing";
    const Status undone = undo(*inverse);
    EXPECT_TRUE(undone) << json::to_text(*inverse) << ": " << outcome(undone);
    EXPECT_EQ(state(), before) << "undo of " << json::to_text(command);
    return *inverse;
  }

  // A sheet row written directly, with optional further columns and values.
  void put_sheet(std::string_view id, std::string_view day, std::uint32_t version,
                 std::string_view notes, std::string_view columns = "",
                 std::string_view values = "") {
    // The arguments are spliced into the SQL text. `columns` and `values` must therefore each
    // begin with a comma and name the same number of entries, and `values` brings its own quotes,
    // as in ", second_location_id" with ", 'L2'".
    testing::run_sql(c(), fmt::format("INSERT INTO call_sheets (id, shoot_day_id, version, "
                                      "dept_notes_json{}) VALUES ('{}', '{}', {}, '{}'{})",
                                      columns, id, day, version, notes, values));
  }

  Events events;
};

// Leaves the preset and the cast element unset; tests that need either one fill it in on the
// returned record.
Person person(std::string dept, std::string role) {
  return Person{.name = "Sam", .dept = std::move(dept), .role = std::move(role)};
}

// The command carries no preset, so the stored one depends on the mode and on whether the person
// already exists. The table covers single writes, and the part after it follows one person through
// create, undo and redo.
TEST_F(Production, PersonWithoutPresetGetsOneThatSurvivesUndoAndRedo) {
  struct Case {
    std::string_view what;
    bool stored;  // the person exists with preset client_agency_readonly
    MutationMode mode;
    std::string_view preset;
  };
  const Case cases[] = {
      {"new person, edit: derived from department and role", false, MutationMode::Edit,
       "producer_upm"},
      {"new person, redo: derived as the edit did", false, MutationMode::Redo, "producer_upm"},
      {"new person, undo: the default", false, MutationMode::Undo, "crew_day_scoped"},
      {"existing person, edit: keeps the stored preset", true, MutationMode::Edit,
       "client_agency_readonly"},
      {"existing person, redo: keeps the stored preset", true, MutationMode::Redo,
       "client_agency_readonly"},
  };
  for (const Case& k : cases) {
    // Each case starts from an empty table; a person left by the case before would turn a "new
    // person" case into an "existing person" one.
    testing::run_sql(c(), "DELETE FROM people");
    if (k.stored) {
      Person stored = person("Camera", "DP");
      // Set explicitly to a value that differs from the producer_upm expected for new people, so a
      // stored preset that was kept can be told from one derived again.
      stored.role_preset = RolePreset::ClientAgencyReadOnly;
      ASSERT_TRUE(run(command::SetPerson{"pe1", stored}));
    }
    const auto applied = run(command::SetPerson{"pe1", person("PRODUCTION", "UPM")}, k.mode);
    ASSERT_TRUE(applied) << k.what << ": " << outcome(applied);
    EXPECT_EQ(scalar("SELECT role_preset FROM people WHERE id = 'pe1'"), k.preset) << k.what;
  }

  testing::run_sql(c(), "DELETE FROM people");
  const Command create = command::SetPerson{"pe1", person("PRODUCTION", "UPM")};
  auto inverse = run(create);
  ASSERT_TRUE(inverse);
  // The inverse of creating a record is the same command with no record, which deletes it.
  EXPECT_EQ(*inverse, Command(command::SetPerson{"pe1", std::nullopt}));
  EXPECT_EQ(events, Events{domain_event::PersonChanged{"pe1"}});
  ASSERT_TRUE(run(*inverse, MutationMode::Undo));
  // Appending '' turns the count into text, so it can be compared with a string.
  EXPECT_EQ(scalar("SELECT count(*) || '' FROM people"), "0");
  // Redo repeats the original command, still without a preset, after the row is gone. The preset
  // must be derived again rather than fall back to the crew_day_scoped that an undo would store.
  ASSERT_TRUE(run(create, MutationMode::Redo));
  EXPECT_EQ(scalar("SELECT role_preset FROM people WHERE id = 'pe1'"), "producer_upm");
}

// Each command here names one thing that is absent or unsuitable. Edit and Redo must refuse it,
// while Undo must accept it, since an inverse has to be able to restore a record whatever it
// refers to.
TEST_F(Production, InputReferencesAreCheckedExceptWhileUndoing) {
  Person linked = person("Cast", "Lead");
  linked.cast_element_id = "e9";
  // a1 is a usable image and comes first, so the refusal naming a9 shows that the check goes on
  // past the first entry of the list.
  Location scouted{.name = "Pier", .scout_asset_ids = {"a1", "a9"}};
  Location unscouted{.name = "Pier", .scout_asset_ids = {"a4"}};
  CallSheet sheet{.shoot_day_id = "d1", .version = 1};
  sheet.cast_calls.emplace("e9", CastCallTimes{});
  CallSheet crew_sheet{.shoot_day_id = "d1", .version = 1};
  crew_sheet.crew_calls.emplace("pe9", CallTimes{});
  CallSheet second{.shoot_day_id = "d1", .version = 1, .second_location_id = "L9"};
  // The two boards mirror each other: this one pairs the existing scene s1 with the missing day
  // d9, the next one the existing day d1 with the missing scene s9, so each refusal has a single
  // cause.
  AlternateStripboard on_missing_day{.name = "Alt"};
  on_missing_day.strips.emplace_back(
      "st1", StripItem{.day_id = "d9", .position = 0, .kind = strip_kind::Scene{"s1"}});
  AlternateStripboard missing_scene{.name = "Alt"};
  missing_scene.strips.emplace_back(
      "st1", StripItem{.day_id = "d1", .position = 0, .kind = strip_kind::Scene{"s9"}});

  struct Case {
    std::string_view what;
    Command command;
    std::string refusal;
  };
  const Case cases[] = {
      {"person's cast element", command::SetPerson{"pe1", linked},
       "elements e9 could not be found."},
      {"location's scout photo", command::SetLocation{"L5", scouted},
       "Scout photo asset a9 could not be found."},
      {"location's scout photo that is no image", command::SetLocation{"L5", unscouted},
       testing::refused(Refusal::ScoutPhotoNotImported)},
      {"call sheet's cast", command::SetCallSheet{"cs1", sheet}, "elements e9 could not be found."},
      {"call sheet's crew", command::SetCallSheet{"cs1", crew_sheet},
       "people pe9 could not be found."},
      {"call sheet's second location of another project", command::SetCallSheet{"cs1", second},
       "locations L9 could not be found."},
      {"alternate strip's day", command::SetAlternateStripboard{"b1", on_missing_day},
       "shoot_days d9 could not be found."},
      {"alternate strip's scene", command::SetAlternateStripboard{"b1", missing_scene},
       "scenes s9 could not be found."},
  };
  for (const Case& k : cases) {
    for (const MutationMode mode : all_modes) {
      // Only Undo expects success; the other modes share the refusal text of the case.
      const std::string expected = mode == MutationMode::Undo ? "ok" : k.refusal;
      EXPECT_EQ(outcome(run(k.command, mode)), expected) << k.what << " in " << mode_name(mode);
    }
  }
}

// Unlike the reference checks on input, these refusals hold while undoing too, because a deletion
// would break rows that are already stored.
TEST_F(Production, DeletionsThatWouldLeaveACallSheetDanglingFailInEveryMode) {
  ASSERT_TRUE(run(command::SetPerson{"pe1", person("Camera", "DP")}));
  // The first sheet refers to pe1, L2 and e1 through three different columns, and the second to e2
  // through its background calls, so each place a reference can sit is tried by its own id.
  put_sheet("cs1", "d1", 1, "{}", ", crew_overrides_json, second_location_id, cast_overrides_json",
            R"(, '{"pe1":{}}', 'L2', '{"e1":{}}')");
  put_sheet("cs2", "d2", 1, "{}", ", background_calls_json", R"(, '{"e2":{}}')");
  // Gives L1 a reference from a shoot day and none from a call sheet, so its deletion gets past
  // the call sheet guard and is stopped by the database constraint.
  testing::run_sql(c(), "UPDATE shoot_days SET location_id = 'L1' WHERE id = 'd2'");
  struct Case {
    std::string_view what;
    Command command;
    std::string refusal;
  };
  const Case cases[] = {
      {"person in the crew calls", command::SetPerson{"pe1", std::nullopt},
       "The call sheet still references pe1."},
      {"second location", command::SetLocation{"L2", std::nullopt},
       "The call sheet still references L2."},
      {"location of a shoot day: the foreign key refuses it",
       command::SetLocation{"L1", std::nullopt}, "FOREIGN KEY constraint failed"},
  };
  for (const Case& k : cases) {
    // A refused deletion leaves its target in place, so the same rows serve every mode and case
    // without being set up again.
    for (const MutationMode mode : all_modes) {
      EXPECT_EQ(outcome(run(k.command, mode)), k.refusal) << k.what << " in " << mode_name(mode);
    }
  }
  // Element deletions are the dispatch's; the same guards refuse them.
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), "p1", "elements", "e1")),
            "The call sheet still references e1.");
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), "p1", "elements", "e2")),
            "The call sheet still references e2.");
  // The guard looks only within the given project: p1's sheet still names e1, yet the same
  // question asked for p2 finds nothing.
  EXPECT_EQ(outcome(rows::guards::ensure_unreferenced(c(), "p2", "elements", "e1")), "ok");
}

// The guard must follow the stored rows as they are now. It is asked after each step of setting a
// link, undoing it, redoing it and editing it away.
TEST_F(Production, ReferencesTakenBackByUndoStopRefusing) {
  const auto guard = [&] {
    return outcome(rows::guards::ensure_unreferenced(c(), "p1", "elements", "e1"));
  };
  const std::string cast_refusal = testing::refused(Refusal::CastElementOnPeople);
  Person cast = person("Cast", "Lead");
  cast.cast_element_id = "e1";
  EXPECT_EQ(guard(), "ok");
  const Command cast_person = command::SetPerson{"pe1", cast};
  auto inverse = run(cast_person);
  ASSERT_TRUE(inverse) << outcome(inverse);
  EXPECT_EQ(guard(), cast_refusal);
  ASSERT_TRUE(undo(*inverse));
  EXPECT_EQ(guard(), "ok");
  ASSERT_TRUE(run(cast_person, MutationMode::Redo));
  EXPECT_EQ(guard(), cast_refusal);
  // SetPerson replaces the whole record, so writing the person without a cast element drops the
  // link and frees e1, with no deletion involved.
  EXPECT_EQ(outcome(run(command::SetPerson{"pe1", person("Cast", "Lead")})), "ok");
  EXPECT_EQ(guard(), "ok");
}

// An asset that exists but does not qualify gets the refusal passed in by the caller, while an
// unknown id gets a not-found error built from the caller's label.
TEST_F(Production, ImageAssetsMustBeImportedImagesWithASize) {
  struct Case {
    std::string_view asset;
    std::string expected;
  };
  const Case cases[] = {
      {"a1", "ok"},
      {"a2", "ok"},  // "image/" alone still starts with "image/"
      {"a3", testing::refused(Refusal::StoryboardNotImported)},
      {"a4", testing::refused(Refusal::StoryboardNotImported)},
      {"a9", "Storyboard asset a9 could not be found."},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(outcome(assets::require_image(c(), "p1", k.asset, "Storyboard asset",
                                            Refusal::StoryboardNotImported)),
              k.expected)
        << k.asset;
  }
  // a1 passed for p1 above. Asked for p2 it counts as not found, so an image cannot be borrowed
  // from another project.
  EXPECT_EQ(outcome(assets::require_image(c(), "p2", "a1", "Storyboard asset",
                                          Refusal::StoryboardNotImported)),
            "Storyboard asset a1 could not be found.");
}

// With sheets on the day, a note goes into the one with the highest version, here v2. The version
// stays 2, the Grip note is kept and v1 is untouched.
TEST_F(Production, DepartmentNoteChangesTheLatestSheetInPlace) {
  put_sheet("v1", "d1", 1, R"({"Camera":"old v1"})");
  put_sheet("v2", "d1", 2, R"({"Camera":"old","Grip":"keep"})");
  put_sheet("other", "d2", 1, "{}");
  // The second field is the id for a sheet that may have to be created. "other" already belongs to
  // a sheet on d2, and the command still succeeds because d1 has sheets and needs no new one.
  const Command note = command::SetDepartmentNote{"d1", "other", "Camera", "new"};
  const Command inverse = round_trip(note);
  ASSERT_TRUE(run(note));
  EXPECT_EQ(scalar("SELECT version || ' ' || dept_notes_json FROM call_sheets WHERE id = 'v2'"),
            R"(2 {"Camera":"new","Grip":"keep"})");
  EXPECT_EQ(scalar("SELECT dept_notes_json FROM call_sheets WHERE id = 'v1'"),
            R"({"Camera":"old v1"})");
  EXPECT_EQ(scalar("SELECT count(*) || '' FROM call_sheets"), "3");  // "other" is ignored
  EXPECT_EQ(events, Events{domain_event::CallSheetChanged{"d1"}});
  // The inverse is a whole-sheet write of v2 and not another note, so it puts back the complete
  // earlier record.
  ASSERT_TRUE(std::holds_alternative<command::SetCallSheet>(inverse));
  EXPECT_EQ(std::get<command::SetCallSheet>(inverse).id, "v2");
}

TEST_F(Production, DepartmentNoteOnADayWithoutSheetsMakesTheFirstVersion) {
  // The note text is empty on purpose: the stored sheet must hold a Camera entry with empty text,
  // not lack the entry.
  const Command note = command::SetDepartmentNote{"d1", "cs-new", "Camera", ""};
  // The note created the sheet, so its inverse deletes the sheet instead of clearing the note.
  EXPECT_EQ(round_trip(note), Command(command::SetCallSheet{"cs-new", std::nullopt}));
  ASSERT_TRUE(run(note));
  CallSheet made{.shoot_day_id = "d1", .version = 1};
  made.department_notes.emplace("Camera", "");
  auto stored = rows::production::call_sheet_rows().get(c(), "p1", "cs-new");
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, std::optional{made});

  struct Case {
    std::string_view what;
    command::SetDepartmentNote command;
    std::string refusal;
  };
  // d2 has no sheet, so the first case really needs its new id, and cs-new was taken by the sheet
  // just made on d1. In the second case the day itself is missing.
  const Case cases[] = {
      {"new sheet id in use",
       {"d2", "cs-new", "Camera", "x"},
       "The new call sheet ID is already in use."},
      {"no such day", {"d9", "cs-9", "Camera", "x"}, "Shoot day d9 could not be found."},
  };
  for (const Case& k : cases) EXPECT_EQ(outcome(run(k.command)), k.refusal) << k.what;
}

// Follows one sheet from creation on d1 through a move to d2 to its deletion. Each step starts
// from the row the step before has stored.
TEST_F(Production, CallSheetWritesAnnounceTheDaysTheyTouch) {
  EXPECT_EQ(outcome(run(command::SetCallSheet{"cs9", std::nullopt})),
            "Call sheet cs9 could not be found.");
  const CallSheet on_d1{.shoot_day_id = "d1", .version = 1, .safety_note = "Harness"};
  EXPECT_EQ(round_trip(command::SetCallSheet{"cs1", on_d1}),
            Command(command::SetCallSheet{"cs1", std::nullopt}));
  ASSERT_TRUE(run(command::SetCallSheet{"cs1", on_d1}));
  EXPECT_EQ(events, Events{domain_event::CallSheetChanged{"d1"}});

  CallSheet on_d2 = on_d1;
  on_d2.shoot_day_id = "d2";
  // The inverse holds the full earlier record, including its day d1, so undoing the move also
  // takes the sheet back to that day.
  EXPECT_EQ(round_trip(command::SetCallSheet{"cs1", on_d2}),
            Command(command::SetCallSheet{"cs1", on_d1}));
  ASSERT_TRUE(run(command::SetCallSheet{"cs1", on_d2}));
  EXPECT_EQ(events,
            (Events{domain_event::CallSheetChanged{"d2"}, domain_event::CallSheetChanged{"d1"}}));

  // The command gives only an id, so the day to announce must come from the stored sheet, which is
  // on d2 by now.
  ASSERT_TRUE(run(command::SetCallSheet{"cs1", std::nullopt}));
  EXPECT_EQ(events, Events{domain_event::CallSheetChanged{"d2"}});
}

TEST_F(Production, ColumnsBesideRecordsRoundTrip) {
  // Gives s1 and e1 old values, 45 and Jo, that their inverses must bring back. s2 and sh1 are
  // left without a value, so their inverses carry nullopt.
  testing::run_sql(c(),
                   "UPDATE scenes SET estimate_minutes = 45 WHERE id = 's1';"
                   "UPDATE elements SET actor_name = 'Jo' WHERE id = 'e1'");
  struct Case {
    Command command;
    Command inverse;
    DomainEvent event;
  };
  const ShotDetails details{.subject = "Anna", .lens_text = "50mm"};
  // The inverse in the last case is read from the project row while the table is being built. That
  // must happen before the loop below changes the title and the other details.
  const Case cases[] = {
      {command::SetSceneEstimate{"s1", std::nullopt}, command::SetSceneEstimate{"s1", 45},
       domain_event::SceneChanged{"s1"}},
      {command::SetSceneEstimate{"s2", 30}, command::SetSceneEstimate{"s2", std::nullopt},
       domain_event::SceneChanged{"s2"}},
      {command::SetActorName{"e1", "Max"}, command::SetActorName{"e1", "Jo"},
       domain_event::ElementChanged{"e1"}},
      {command::SetShotDetails{"sh1", details}, command::SetShotDetails{"sh1", std::nullopt},
       domain_event::ShotChanged{"sh1"}},
      {command::SetProjectDetails{{.title = "New",
                                   .prodco = "Co",
                                   .region_preset = "uk",
                                   .settings = record<json::Value>(R"({"a":1})")}},
       command::SetProjectDetails{
           details_of(*rows::production::project_rows().get(c(), "p1").value())},
       domain_event::ProjectChanged{}},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(round_trip(k.command), k.inverse) << json::to_text(k.command);
    // round_trip has undone the command, so it is applied again here. This change stays in place
    // for the cases that follow, which each touch another row.
    ASSERT_TRUE(run(k.command));
    EXPECT_EQ(events, Events{k.event}) << json::to_text(k.command);
  }

  // From here to the end of this test the local name hides the Refusal enumeration that other
  // tests use.
  struct Refusal {
    Command command;
    std::string refusal;
  };
  const Refusal refusals[] = {
      {command::SetSceneEstimate{"s9", 5}, "scenes s9 could not be found."},
      {command::SetActorName{"e9", std::nullopt}, "elements e9 could not be found."},
      {command::SetShotDetails{"sh9", details}, "shots sh9 could not be found."},
  };
  for (const Refusal& k : refusals) {
    EXPECT_EQ(outcome(run(k.command)), k.refusal) << json::to_text(k.command);
  }
  Events ignored;
  // Called directly because run() always passes p1; p9 has no project row, which is what the
  // refusal is about.
  EXPECT_EQ(outcome(production::execute(c(), "p9", command::SetProjectDetails{}, MutationMode::Edit,
                                        ignored)),
            "Expected exactly one project in the bundle.");
}

TEST_F(Production, DeletedLocationTakesItsScoutPhotoPositionsAndUndoPutsThemBack) {
  // L1 is referred to twice: its own row lists photo a1, and the project settings hold a position
  // for a1 under the key L1.
  testing::run_sql(c(), R"(UPDATE locations SET scout_asset_ids_json = '["a1"]' WHERE id = 'L1';
    UPDATE projects SET settings_json = '{"field_scout_photos":{"L1":{"a1":{}}},"x":1}'
    WHERE id = 'p1')");
  round_trip(command::SetLocation{"L1", std::nullopt});
  ASSERT_TRUE(run(command::SetLocation{"L1", std::nullopt}));
  // L1 was the sole entry under field_scout_photos, so the whole key goes with it, while the
  // unrelated "x" stays.
  EXPECT_EQ(scalar("SELECT settings_json FROM projects WHERE id = 'p1'"), R"({"x":1})");
  // The project's settings changed as well, but only the location is announced.
  EXPECT_EQ(events, Events{domain_event::LocationChanged{"L1"}});
}

TEST_F(Production, DeletionGuardsForAlternateBoardsAndScoutPhotos) {
  AlternateStripboard board{.name = "Alt"};
  board.strips.emplace_back(
      "st1", StripItem{.day_id = "d1", .position = 0, .kind = strip_kind::Scene{"s1"}});
  // A strip may have no day and no scene. The guards have to read past such an entry when they
  // look for s1 or d1.
  board.strips.emplace_back(
      "st2", StripItem{.day_id = std::nullopt, .position = 0, .kind = strip_kind::DayBreak{}});
  EXPECT_EQ(round_trip(command::SetAlternateStripboard{"b1", board}),
            Command(command::SetAlternateStripboard{"b1", std::nullopt}));
  ASSERT_TRUE(run(command::SetAlternateStripboard{"b1", board}));
  // Each asset is tied down in one way: a1 is listed by location L1, a2 only has a position in the
  // settings, and a4 is a continuity photo of take t1. a3 appears nowhere.
  testing::run_sql(c(), R"(UPDATE locations SET scout_asset_ids_json = '["a1"]' WHERE id = 'L1';
    UPDATE projects SET settings_json = '{"field_scout_photos":{"L2":{"a2":{}},"L3":7}}'
    WHERE id = 'p1';
    INSERT INTO takes (id, shot_id, take_num, camera_roll, sound_roll, circled, duration_sec,
      notes, continuity_asset_ids_json, recorded_at)
      VALUES ('t1', 'sh1', 1, 'A001', 'S001', 0, 0, '', '["a4"]', '"2025-03-14T09:00:00Z"'))");

  struct Case {
    std::string_view what;
    Status status;
    std::string expected;
  };
  const auto guard = [&](std::string_view table, std::string_view id) {
    return rows::guards::ensure_unreferenced(c(), "p1", table, id);
  };
  // The guards run while the table is being built, so each status describes the rows as they are
  // at this point, before the person below is stored.
  const Case cases[] = {
      {"scene on a board", guard("scenes", "s1"), testing::refused(Refusal::SceneOnAlternates)},
      {"scene on no board", guard("scenes", "s2"), "ok"},
      {"day on a board", guard("shoot_days", "d1"),
       testing::refused(Refusal::ShootDayOnAlternates)},
      {"day on no board", guard("shoot_days", "d2"), "ok"},
      {"asset listed by a location", guard("assets", "a1"),
       testing::refused(Refusal::ScoutPhotoOnLocations)},
      {"asset with a stored position", guard("assets", "a2"),
       testing::refused(Refusal::ScoutPhotoPositioned)},
      {"asset among a take's continuity photos", guard("assets", "a4"),
       testing::refused(Refusal::ContinuityPhotoOnTakes)},
      // the "L3" entry is no object of positions and is passed over
      {"asset of no scout photo", guard("assets", "a3"), "ok"},
      {"element linked to a person", guard("elements", "e1"), "ok"},
  };
  for (const Case& k : cases) EXPECT_EQ(outcome(k.status), k.expected) << k.what;

  Person cast = person("Cast", "Lead");
  cast.cast_element_id = "e1";
  // The table asked the same question about e1 and got "ok". With this link stored, the guard must
  // now refuse.
  ASSERT_TRUE(run(command::SetPerson{"pe1", cast}));
  EXPECT_EQ(outcome(guard("elements", "e1")), testing::refused(Refusal::CastElementOnPeople));
}

TEST_F(Production, ActiveRevisionReadsTheProjectRow) {
  auto none = active_revision(c(), "p1");
  ASSERT_TRUE(none);
  // p1 exists with no active revision, which is a success holding an empty optional; p9 has no row
  // at all, which is an error.
  EXPECT_EQ(*none, std::nullopt);
  EXPECT_EQ(outcome(active_revision(c(), "p9")), "Query returned no rows");
}

}  // namespace
}  // namespace kelvo::store::executor
