/*
 * Runs the derived commands and the scout photo writes of field_capture against the test project
 * p1. Shot, take and report tests compare the command that comes back, since deriving it changes
 * no rows. Scout tests compare the stored text after the write, then replay the inverse through
 * the fixture's undo and expect the earlier state. Many tests are tables of cases; some of these
 * are cumulative, so the order of their rows matters.
 */
#include "store/executor/field_capture.hpp"

#include "core/json/json.hpp"
#include "store/executor/production.hpp"
#include "store/rows/finance.hpp"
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

// Adds the quotes that make the text a JSON string, which is what record parses. The text must
// carry an offset.
OffsetDateTime at(std::string_view text) {
  return record<OffsetDateTime>(fmt::format("\"{}\"", text));
}
// Works like `at`, but for a time without an offset, as reports and meals use.
PrimitiveDateTime local(std::string_view text) {
  return record<PrimitiveDateTime>(fmt::format("\"{}\"", text));
}

// The settings after the north photo is stored as a1 of L1 alone.
constexpr std::string_view north_of_a1_at_l1 =
    R"({"field_scout_photos":{"L1":{"a1":{"captured_at":)"
    R"("2025-03-14 10:00:00.0 +00:00:00","compass_heading":0.0,)"
    R"("latitude":51.5,"longitude":-0.25}}}})";

// Scene s1 is scheduled on d1 (07:00 to 19:00 at UTC), s2 on d2 (no times).
class FieldCapture : public testing::HandlerProject {
 protected:
  // Shot sh2 belongs to s2, so it exists but is not on d1. That keeps a shot that is not scheduled
  // apart from one that is unknown. Leaving d2 without times gives a day whose window must come
  // from its date.
  FieldCapture() {
    testing::run_sql(c(), R"(
      UPDATE shoot_days SET general_call = '07:00:00.0', est_wrap = '19:00:00.0' WHERE id = 'd1';
      INSERT INTO strip_items (id, project_id, shoot_day_id, position, item_type, scene_id)
        VALUES ('st1', 'p1', 'd1', 0, 'Scene', 's1'), ('st2', 'p1', 'd2', 0, 'Scene', 's2');
      INSERT INTO shots (id, project_id, scene_id, shot_code, sort_key, framing, angle, movement,
        camera_label, setup_mins, shoot_mins, status, notes)
        VALUES ('sh2', 'p1', 's2', '2A', 0, 'WS', 'Eye', 'Static', 'A', 0, 0, 'Planned', '');
    )");
  }

  Result<Command> derive(FieldEdit edit) { return field_capture::command(c(), "p1", edit); }

  // The write takes the budget and the daily records together, so an empty budget goes along with
  // them.
  void store_daily(const DailyRecords& daily) {
    testing::expect_ok(rows::finance::write_raw(c(), "p1", Budget{}, daily), "daily records");
  }

  // The default mode is Edit, in which the image check applies. Tests that depend on another mode
  // pass it themselves.
  Result<Command> scout(std::string_view location, std::string_view asset,
                        const std::optional<ScoutPhoto>& photo,
                        MutationMode mode = MutationMode::Edit) {
    return field_capture::scout(c(), "p1", location, asset, photo, mode);
  }

  // Replays an inverse as the dispatch would, in mode Undo.
  Status undo(const Command& inverse) {
    // Members run in batch order and the first failure stops the replay. The order counts, because
    // a later SetLocation or SetProjectDetails overwrites what the capture member left.
    if (const auto* batch = std::get_if<command::Batch>(&inverse)) {
      for (const Command& member : batch->commands) {
        if (auto done = undo(member); !done) return done;
      }
      return {};
    }
    // An empty batch only gives the variable a value to start with; both branches below replace
    // it.
    Result<Command> done = command::Batch{};
    if (const auto* capture = std::get_if<command::ApplyFieldCapture>(&inverse)) {
      const auto& edit = std::get<field_edit::ScoutPhoto>(capture->edit);
      // Scout photos go back through the function under test, now in Undo mode, and the inverse of
      // the inverse is dropped.
      done = scout(edit.location_id, edit.asset_id, edit.value, MutationMode::Undo);
    } else {
      Events ignored;
      done = production::execute(c(), "p1", inverse, MutationMode::Undo, ignored);
    }
    if (!done) return std::unexpected(done.error());
    return {};
  }

  // Returns the stored text itself, so comparisons also notice key order and the difference
  // between null and an empty object.
  std::string settings() { return scalar("SELECT settings_json FROM projects WHERE id = 'p1'"); }
  std::string scout_ids(std::string_view location) {
    return scalar(
        fmt::format("SELECT scout_asset_ids_json FROM locations WHERE id = '{}'", location));
  }
};

TEST_F(FieldCapture, ShotEditsAreRefusedOutsideTheirDay) {
  struct Case {
    std::string_view what;
    field_edit::Shot edit;
    std::string refusal;
  };
  // Each row fails for one reason. Day d2 has no times and accepts its whole date: 23:00 on the
  // 15th passes, while 09:00 on the 16th is refused.
  const Case cases[] = {
      {"unknown shot",
       {"d1", "sh9", at("2025-03-14 10:00:00.0 +00:00:00"), {}},
       testing::refused(Refusal::ShotNotInProduction)},
      {"scene on another day",
       {"d1", "sh2", at("2025-03-14 10:00:00.0 +00:00:00"), {}},
       testing::refused(Refusal::ShotNotScheduled)},
      {"after the wrap",
       {"d1", "sh1", at("2025-03-14 19:30:00.0 +00:00:00"), {}},
       testing::refused(Refusal::CaptureOutsideDay)},
      {"day without times, next date",
       {"d2", "sh2", at("2025-03-16 09:00:00.0 +00:00:00"), {}},
       testing::refused(Refusal::CaptureOutsideDay)},
      {"day without times, its own date",
       {"d2", "sh2", at("2025-03-15 23:00:00.0 +00:00:00"), {}},
       "ok"},
  };
  // Success reads as "ok" and a refusal as its message, so one string comparison covers both.
  for (const Case& k : cases) EXPECT_EQ(outcome(derive(k.edit)), k.refusal) << k.what;
}

// Each step makes another location the first of d1's, so its offset
// (L1 two hours east, L2 at UTC) decides whether 18:30 UTC falls before
// the 19:00 wrap.
TEST_F(FieldCapture, CaptureWindowTakesTheOffsetOfTheDaysFirstLocation) {
  // With 120 minutes, 18:30 UTC is 20:30 local and past the 19:00 wrap. With 0 it stays 18:30 and
  // falls inside the window.
  testing::run_sql(c(),
                   "UPDATE locations SET utc_offset_minutes = 120 WHERE id = 'L1';"
                   "UPDATE locations SET utc_offset_minutes = 0 WHERE id = 'L2';");
  struct Step {
    std::string_view what;
    std::string_view sql;
    std::string outcome;
  };
  // The steps build on one another and must keep their order. Each expected outcome is the
  // opposite of the one before, so a step that failed to change the chosen location would show.
  // The two call sheets name different locations, and the refusal proves that version 2 is used.
  const Step steps[] = {
      {"no location", "", "ok"},
      {"the scene's configured location",
       R"(UPDATE projects SET settings_json = '{"scene_locations":{"s1":"L1"}}' WHERE id = 'p1')",
       testing::refused(Refusal::CaptureOutsideDay)},
      {"the scene's own location over its configured one",
       "UPDATE scenes SET location_id = 'L2' WHERE id = 's1'", "ok"},
      {"the latest call sheet's second location before the scenes'",
       "INSERT INTO call_sheets (id, shoot_day_id, version, second_location_id) VALUES "
       "('cs1', 'd1', 1, 'L2'), ('cs2', 'd1', 2, 'L1')",
       testing::refused(Refusal::CaptureOutsideDay)},
      {"the day's own location first", "UPDATE shoot_days SET location_id = 'L2' WHERE id = 'd1'",
       "ok"},
  };
  for (const Step& step : steps) {
    // The first step has no SQL and tests the fixture as it stands, with the window read at UTC.
    if (!step.sql.empty()) testing::run_sql(c(), std::string(step.sql));
    EXPECT_EQ(
        outcome(derive(field_edit::Shot{"d1", "sh1", at("2025-03-14 18:30:00.0 +00:00:00"), {}})),
        step.outcome)
        << step.what;
  }
}

TEST_F(FieldCapture, ShotEditMarksTheShotAndKeepsTheFirstCapture) {
  const OffsetDateTime first = at("2025-03-14 10:00:00.0 +00:00:00");
  const OffsetDateTime later = at("2025-03-14 11:00:00.0 +00:00:00");
  auto derived = derive(field_edit::Shot{"d1", "sh1", first, 42});
  ASSERT_TRUE(derived) << outcome(derived);
  // The shot expected after capture, with status Shot and the first time. It serves for the second
  // capture as well, which must not move that time.
  Shot marked = record<Shot>(
      R"({"scene_id":"s1","code":"1A","sort_key":0,"framing":"WS","angle":"Eye","movement":"Static",)"
      R"("lens_mm":null,"sensor_id":null,"camera_label":"A","setup_minutes":0,"shoot_minutes":0,)"
      R"("status":"Shot","captured_at":"2025-03-14 10:00:00.0 +00:00:00","notes":""})");
  // The comparison covers the order of the four commands as well as their values.
  EXPECT_EQ(*derived, Command(command::Batch{{
                          command::SetShot{"sh1", marked},
                          command::SetDailyShotStatus{"d1", "sh1", DailyShotStatus::Shot},
                          command::SetDailyShotCapture{"d1", "sh1", first},
                          command::SetDailyShotElapsed{"d1", "sh1", 42},
                      }}));

  // The first derive stored nothing, so this still counts as a first capture. Without a timer the
  // four commands become three.
  auto without_timer = derive(field_edit::Shot{"d1", "sh1", first, std::nullopt});
  ASSERT_TRUE(without_timer);
  EXPECT_EQ(std::get<command::Batch>(*without_timer).commands.size(), 3u)
      << json::to_text(*without_timer);

  // A second capture on the same day: the stored time and timer stand, and
  // the shot keeps its own first capture time.
  DailyRecords daily;
  // Since derive writes nothing, the records that a first capture would leave are stored by hand,
  // here for the day and below for the shot row.
  daily.shot_statuses["d1"]["sh1"] = DailyShotStatus::Shot;
  daily.shot_captures["d1"]["sh1"] = first;
  daily.shot_elapsed_seconds["d1"]["sh1"] = 42;
  store_daily(daily);
  // The column holds JSON text, so the quotes around the time are part of the stored value.
  testing::run_sql(c(),
                   "UPDATE shots SET status = 'Shot', "
                   "captured_at = '\"2025-03-14 10:00:00.0 +00:00:00\"' WHERE id = 'sh1'");
  // Neither 11:00 nor 99 may appear in the result. Only the shot and its status are set again,
  // with the time still at 10:00.
  auto again = derive(field_edit::Shot{"d1", "sh1", later, 99});
  ASSERT_TRUE(again) << outcome(again);
  EXPECT_EQ(*again, Command(command::Batch{{
                        command::SetShot{"sh1", marked},
                        command::SetDailyShotStatus{"d1", "sh1", DailyShotStatus::Shot},
                    }}));
}

TEST_F(FieldCapture, TakeEditBecomesAnUpsertOnceItsShotIsOnTheDay) {
  Take take{.shot_id = "sh1", .take_num = 1, .recorded_at = at("2025-03-14 10:00:00.0 +00:00:00")};
  auto derived = derive(field_edit::Take{"d1", "t1", take});
  ASSERT_TRUE(derived) << outcome(derived);
  // The take passes through unchanged, under the id given in the edit.
  EXPECT_EQ(*derived, Command(command::UpsertTake{"t1", take}));

  // Both variants start from the valid take and change one field, so each refusal has a single
  // cause.
  Take stray = take;
  stray.shot_id = "sh9";
  EXPECT_EQ(outcome(derive(field_edit::Take{"d1", "t1", stray})),
            testing::refused(Refusal::ShotNotInProduction));
  Take late = take;
  // The same clock time one day later lies outside d1's window, which shows that the date counts
  // and not just the hour.
  late.recorded_at = at("2025-03-15 10:00:00.0 +00:00:00");
  EXPECT_EQ(outcome(derive(field_edit::Take{"d1", "t1", late})),
            testing::refused(Refusal::CaptureOutsideDay));
}

TEST_F(FieldCapture, ReportPatchMergesIntoTheDaysActuals) {
  // The recorded scene and note are not part of most patches, so finding them in the results shows
  // that a merge keeps what it was not given.
  DailyRecords daily;
  daily.actuals["d1"] = DailyActuals{.pushed_scene_ids = {"s1"}, .notes = "Rain"};
  store_daily(daily);
  const CallSheetMeal lunch{.start = local("2025-03-14 12:00:00.0"),
                            .end = local("2025-03-14 13:00:00.0")};
  const CallSheetMeal supper{.start = local("2025-03-14 18:00:00.0"),
                             .end = local("2025-03-14 18:30:00.0")};
  struct Case {
    std::string_view what;
    field_edit::Dpr edit;
    std::string expected;  // the merged actuals as JSON, or the refusal
  };
  // A call at 01:00 on the 15th still belongs to the shoot of the 14th, but one on the 16th does
  // not. Meal 2 alone fails because no first meal is recorded either. Patching in s1 again leaves
  // it listed once.
  const Case cases[] = {
      {"a call on the next morning",
       {"d1", {.call = local("2025-03-15 01:00:00.0")}},
       R"({"call":"2025-03-15 01:00:00.0","first_shot":null,"meals":[],"wrap":null,)"
       R"("completed_scene_ids":[],"pushed_scene_ids":["s1"],"notes":"Rain"})"},
      {"a call two days later",
       {"d1", {.call = local("2025-03-16 07:00:00.0")}},
       "Invalid command: DPR timestamps must fall on the shoot date or following morning."},
      {"meal 2 alone", {"d1", {.meal_2 = supper}}, "Invalid command: Record Meal 1 before Meal 2."},
      {"both meals, and a pushed scene already recorded",
       {"d1", {.meal_1 = lunch, .meal_2 = supper, .pushed_scene_ids = {"s1"}}},
       R"({"call":null,"first_shot":null,"meals":[{"start":"2025-03-14 12:00:00.0",)"
       R"("end":"2025-03-14 13:00:00.0"},{"start":"2025-03-14 18:00:00.0",)"
       R"("end":"2025-03-14 18:30:00.0"}],"wrap":null,"completed_scene_ids":[],)"
       R"("pushed_scene_ids":["s1"],"notes":"Rain"})"},
      {"a pushed scene of another day",
       {"d1", {.pushed_scene_ids = {"s2"}}},
       "Invalid command: A pushed scene must be scheduled on this shoot day."},
      {"no such day", {"d9", {}}, testing::refused(Refusal::ShootDayNotInProduction)},
  };
  for (const Case& k : cases) {
    auto derived = derive(k.edit);
    // A refusal is compared by its message and ends the case. If a case meant to be refused
    // succeeds instead, its JSON differs from the message and the check below fails.
    if (!derived) {
      EXPECT_EQ(outcome(derived), k.expected) << k.what;
      continue;
    }
    const auto* set = std::get_if<command::SetDailyActuals>(&*derived);
    ASSERT_NE(set, nullptr) << k.what;
    EXPECT_EQ(set->shoot_day_id, "d1") << k.what;
    EXPECT_EQ(json::to_text(set->value), k.expected) << k.what;
  }
}

// The two photos differ in heading and capture time, so a replaced photo can be told from the
// original.
const ScoutPhoto north{.latitude = 51.5,
                       .longitude = -0.25,
                       .compass_heading = 0,
                       .captured_at = at("2025-03-14 10:00:00.0 +00:00:00")};
const ScoutPhoto east{.latitude = 51.5,
                      .longitude = -0.25,
                      .compass_heading = 90,
                      .captured_at = at("2025-03-14 11:00:00.0 +00:00:00")};

TEST_F(FieldCapture, ScoutPhotoRefusals) {
  // An array stands where an object is needed. Only the last case gets as far as the settings; the
  // others stop at the image check or the location lookup.
  testing::run_sql(c(), R"(UPDATE projects SET settings_json = '{"field_scout_photos":[]}'
                           WHERE id = 'p1')");
  struct Case {
    std::string_view what;
    std::string_view location, asset;
    std::string refusal;
  };
  const Case cases[] = {
      {"location of another project", "L9", "a1",
       testing::refused(Refusal::ScoutLocationNotInProduction)},
      {"no such asset", "L1", "a9", "Scout photo a9 could not be found."},
      {"a PDF", "L1", "a4", testing::refused(Refusal::ScoutPhotoNotImage)},
      {"settings that cannot hold photos", "L1", "a1",
       "Invalid command: Project settings cannot store scout photos."},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(outcome(scout(k.location, k.asset, north)), k.refusal) << k.what;
  }
  // Checked after all the cases, so a write made before any of the refusals would show here.
  EXPECT_EQ(settings(), R"({"field_scout_photos":[]})");
  EXPECT_EQ(scout_ids("L1"), "[]");
}

TEST_F(FieldCapture, FirstScoutPhotoIntoNullSettingsUndoesToNull) {
  // This stores the JSON text null, not an SQL NULL.
  testing::run_sql(c(), "UPDATE projects SET settings_json = 'null' WHERE id = 'p1'");
  const std::string before = state();
  auto inverse = scout("L1", "a1", north);
  ASSERT_TRUE(inverse) << outcome(inverse);
  EXPECT_EQ(settings(), north_of_a1_at_l1);
  EXPECT_EQ(scout_ids("L1"), R"(["a1"])");
  // Taking the photo out alone would not be enough, because the settings have to read null again
  // and not an empty object. The inverse's last member sees to that.
  ASSERT_TRUE(undo(*inverse));
  EXPECT_EQ(state(), before);
  EXPECT_EQ(settings(), "null");
}

TEST_F(FieldCapture, ReplacingAndRemovingPhotosUndoExactly) {
  // L1 lists a1 and a2, and L2 lists a1 too, so a change at one location that touched the same
  // asset at the other would alter the compared state.
  ASSERT_TRUE(scout("L1", "a1", north));
  ASSERT_TRUE(scout("L1", "a2", north));
  ASSERT_TRUE(scout("L2", "a1", north));

  struct Case {
    std::string_view what;
    std::string_view location, asset;
    std::optional<ScoutPhoto> photo;
    std::string ids_after;
  };
  // Each case is undone before the next, so all of them start from a1, a2 at L1. Removing a1 is
  // the case that tests list order: appending it on undo would give a2, a1.
  const Case cases[] = {
      {"replacing keeps one list entry", "L1", "a1", east, R"(["a1","a2"])"},
      {"removing the first of two", "L1", "a1", std::nullopt, R"(["a2"])"},
      {"removing a photo that is not stored", "L1", "a3", std::nullopt, R"(["a1","a2"])"},
  };
  for (const Case& k : cases) {
    const std::string before = state();
    auto inverse = scout(k.location, k.asset, k.photo);
    ASSERT_TRUE(inverse) << k.what << ": " << outcome(inverse);
    EXPECT_EQ(scout_ids(k.location), k.ids_after) << k.what;
    ASSERT_TRUE(undo(*inverse)) << k.what;
    // The whole state is compared, so leftovers in the settings count as well as the list.
    EXPECT_EQ(state(), before) << k.what;
  }

  ASSERT_TRUE(scout("L2", "a1", std::nullopt));
  // Removing the last photo of a location takes its key out too, and once no photos remain
  // anywhere the settings shrink to an empty object.
  EXPECT_EQ(settings().find("\"L2\""), std::string::npos) << settings();
  ASSERT_TRUE(scout("L1", "a1", std::nullopt));
  ASSERT_TRUE(scout("L1", "a2", std::nullopt));
  EXPECT_EQ(settings(), "{}");
}

TEST_F(FieldCapture, UndoRestoresAPhotoWithoutTheImageCheck) {
  // Asset a4 is a PDF. Redo checks it as a fresh edit would, while undo must be able to restore
  // whatever was stored before, so the same call succeeds there.
  EXPECT_EQ(outcome(scout("L1", "a4", north, MutationMode::Redo)),
            testing::refused(Refusal::ScoutPhotoNotImage));
  EXPECT_EQ(outcome(scout("L1", "a4", north, MutationMode::Undo)), "ok");
  EXPECT_EQ(scout_ids("L1"), R"(["a4"])");
}

TEST_F(FieldCapture, ADamagedStoredEntryIsReplacedAndComesBackOnUndo) {
  // A latitude given as text cannot be read as a ScoutPhoto, so the old entry cannot travel inside
  // a capture edit.
  testing::run_sql(c(), R"(UPDATE projects SET settings_json =
                           '{"field_scout_photos":{"L1":{"a1":{"latitude":"north"}}}}'
                           WHERE id = 'p1')");
  const std::string before = state();
  auto inverse = scout("L1", "a1", north);
  ASSERT_TRUE(inverse) << outcome(inverse);
  EXPECT_EQ(settings(), north_of_a1_at_l1);
  // The inverse here holds the earlier project details and location instead of a photo, which
  // brings the unreadable entry back as it was.
  ASSERT_TRUE(undo(*inverse));
  EXPECT_EQ(state(), before);
}

}  // namespace
}  // namespace kelvo::store::executor
