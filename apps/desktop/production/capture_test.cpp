/*
 * Checks the capture edits at two levels. The CaptureCommand tests call the builder on snapshots
 * made in memory and look at the commands it returns, while the later tests send JSON to a TestApp
 * and compare replies, history and stored rows. Where a DiskProject is queried, the app lives in
 * an inner block so that it is gone before the database is read. The last test covers how two day
 * reports answer for unknown and known days.
 */
#include "desktop/production/capture.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::element;
using testing::scene;
using testing::seed;
using testing::shoot_day;
using testing::strip;
using testing::TestApp;

// The text must parse, because the result is dereferenced without a check.
OffsetDateTime at(std::string_view text) { return *parse_offset_date_time(text); }

// A strip with no day stands for a scene left in the boneyard.
StripItem scene_strip(std::optional<std::string> day_id, std::string scene_id) {
  return StripItem{.day_id = std::move(day_id),
                   .kind = strip_kind::Scene{.scene_id = std::move(scene_id)}};
}

// Scene "s" with shot "k" and days d1, d2; `strips` decide where "s" is placed.
ProjectSnapshot production(json::Keyed<StripItem> strips,
                           std::optional<std::string_view> shot_captured_at = {}) {
  // Days d1 and d2 exist whatever the strips say, so a test can name a day the scene is not placed
  // on.
  ProjectSnapshot s;
  s.scenes = {{"s", Scene{}}};
  Shot shot{.scene_id = "s"};
  if (shot_captured_at) shot.captured_at = at(*shot_captured_at);
  s.shots = {{"k", shot}};
  s.shoot_days = {{"d1", ShootDay{.day_num = 1}}, {"d2", ShootDay{.day_num = 2}}};
  s.strips = std::move(strips);
  return s;
}

// "SetShot" for {"SetShot":{...}}.
std::string kind(const Command& command) {
  // The name starts after the opening brace and quote, at index 2. For SetShot the closing quote
  // is at index 9, so 9 - 2 = 7 characters are taken.
  const std::string text = json::to_text(command);
  return text.substr(2, text.find('"', 2) - 2);
}

TEST(CaptureCommand, TheDayIsTheGivenOneOrTheOnlyOneTheSceneIsPlacedOn) {
  const OffsetDateTime now = at("2026-05-01 10:00:00.0 +00:00:00");
  struct Case {
    std::string_view name;
    ProjectSnapshot snapshot;
    std::optional<std::string> day;
    std::vector<std::string_view> members;  // command names, in order; or the error
  };
  // The first four cases leave the day to be inferred and the last three give one. The empty day
  // shows that an empty string is looked up like another id, hence the two spaces in its message.
  const Case cases[] = {
      {"two strips on one day",
       production({{"a", scene_strip("d1", "s")}, {"b", scene_strip("d1", "s")}}),
       {},
       {"SetShot", "SetDailyShotStatus", "SetDailyShotCapture"}},
      {"placed on two days",
       production({{"a", scene_strip("d1", "s")}, {"b", scene_strip("d2", "s")}}),
       {},
       {"SetShot"}},
      {"only in the boneyard",
       production({{"a", scene_strip(std::nullopt, "s")}}),
       {},
       {"SetShot"}},
      {"on no strip", production({}), {}, {"SetShot"}},
      {"a given day the scene is not on",
       production({}),
       "d2",
       {"SetShot", "SetDailyShotStatus", "SetDailyShotCapture"}},
      {"unknown given day", production({}), "d9", {"Shoot day d9 could not be found."}},
      {"empty given day", production({}), "", {"Shoot day  could not be found."}},
  };
  for (const Case& c : cases) {
    const auto built = capture_command(c.snapshot, "k", c.day, now);
    // An error, a lone command and a batch are each flattened to a list of names, so one
    // comparison checks both the shape of the result and the order of its members.
    std::vector<std::string> names;
    if (!built) {
      names.push_back(store::to_string(built.error()));
    } else if (const auto* batch = std::get_if<command::Batch>(&*built)) {
      for (const Command& member : batch->commands) names.push_back(kind(member));
    } else {
      names.push_back(kind(*built));
    }
    EXPECT_EQ(names, std::vector<std::string>(c.members.begin(), c.members.end())) << c.name;
  }
  // Both ids are unknown here, and the shot is the one reported because it is looked up first.
  const auto unknown_both = capture_command(production({}), "nope", "d9", now);
  ASSERT_FALSE(unknown_both);
  EXPECT_EQ(store::to_string(unknown_both.error()), "Shot nope could not be found.");
}

TEST(CaptureCommand, KeepsTheFirstCaptureOfTheShotAndOfTheDay) {
  // The shot was captured on 30 April but day d1 has no capture yet. Marking it on 1 May therefore
  // keeps the shot's own time and still records the new moment for the day.
  ProjectSnapshot s = production({}, "2026-04-30 09:00:00.0 +00:00:00");
  const OffsetDateTime now = at("2026-05-01 10:00:00.0 +00:00:00");
  auto built = capture_command(s, "k", "d1", now);
  ASSERT_TRUE(built);
  // This refers into built, so neither it nor marked may be used once built is assigned again
  // below.
  const auto& members = std::get<command::Batch>(*built).commands;
  ASSERT_EQ(members.size(), 3u);
  const Shot& marked = *std::get<command::SetShot>(members[0]).value;
  EXPECT_EQ(marked.status, "Shot");
  EXPECT_EQ(marked.captured_at, at("2026-04-30 09:00:00.0 +00:00:00"));
  EXPECT_EQ(std::get<command::SetDailyShotCapture>(members[2]).value, now);
  // With 08:00 already stored for the day, the 10:00 mark adds no capture time and the batch
  // shrinks from three commands to two.
  s.daily.shot_captures["d1"]["k"] = at("2026-05-01 08:00:00.0 +00:00:00");
  built = capture_command(s, "k", "d1", now);
  ASSERT_TRUE(built);
  EXPECT_EQ(std::get<command::Batch>(*built).commands.size(), 2u);
}

TEST(MarkShotCaptured, RecordsTheShotAndItsDayAsOneUiStep) {
  DiskProject project;
  {
    TestApp app(project.folder, true);
    // Scene s has its one strip on d1, so the calls below that name no day can infer it.
    ASSERT_EQ(
        seed(app,
             {scene("s", 8), shoot_day("d1", 1), strip("a", 0, "s", "d1"),
              Command{command::SetShot{.id = "k", .value = Shot{.scene_id = "s", .code = "1A"}}}}),
        "");
    const Reply marked = app.invoke("mark_shot_captured", R"({"shotId":"k"})");
    ASSERT_TRUE(marked.ok) << marked.json;
    // An explicit null means the same as leaving the day out. Marking a shot that is already
    // marked succeeds and is still a step of its own.
    EXPECT_TRUE(app.invoke("mark_shot_captured", R"({"shotId":"k","shootDayId":null})").ok);
    EXPECT_EQ(app.invoke("mark_shot_captured", R"({"shotId":"x","shootDayId":"y"})"),
              failure_reply(ErrorForm::Message, "Shot x could not be found."));
    // The seed and the two successful marks make three steps; the refused call adds none.
    EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":3,"redo_depth":0})");
  }
  EXPECT_EQ(project.query_text("SELECT status FROM shots"), "Shot");
  EXPECT_EQ(project.query_text("SELECT group_concat(source) FROM undo_log"), "ui,ui,ui");
}

TEST(SetElementPacked, StoresTheFlagBesideOtherMetadata) {
  struct Case {
    std::string_view metadata;
    bool packed;
    std::string_view reply;  // the stored metadata, or the error's JSON
  };
  // Null metadata becomes an object holding the flag, an object keeps its other keys, and text or
  // an array is refused. Clearing the flag stores false and does not remove the key.
  const Case cases[] = {
      {"null", true, R"({"packed":true})"},
      {R"({"color":"red"})", true, R"({"color":"red","packed":true})"},
      {R"({"packed":true})", false, R"({"packed":false})"},
      {R"("red")", true, R"({"Message":"Invalid command: Element metadata must be an object."})"},
      {"[1]", true, R"({"Message":"Invalid command: Element metadata must be an object."})"},
  };
  for (const Case& c : cases) {
    // A new project for each case keeps one element in the table, so the query below needs no
    // filter.
    DiskProject project;
    {
      TestApp app(project.folder, true);
      Command lamp = element("lamp", "Props");
      std::get<command::SetElement>(lamp).value->metadata = *json::parse(c.metadata);
      ASSERT_EQ(seed(app, {lamp}), "");
      const Reply reply = app.invoke(
          "set_element_packed", fmt::format(R"({{"elementId":"lamp","packed":{}}})", c.packed));
      // A success is judged by the stored metadata after the app has closed, so just the error
      // text is compared here.
      if (!reply.ok) {
        EXPECT_EQ(reply.json, c.reply) << c.metadata;
      }
    }
    // The expected text itself tells the two kinds of case apart: a refusal has no stored metadata
    // to compare.
    if (std::string_view(c.reply).starts_with("{\"Message\"")) continue;
    EXPECT_EQ(project.query_text("SELECT metadata_json FROM elements"), c.reply) << c.metadata;
  }
  TestApp app;
  EXPECT_EQ(app.invoke("set_element_packed", R"({"elementId":"gone","packed":true})"),
            failure_reply(ErrorForm::Message, "Element gone could not be found."));
}

TEST(DayReports, AnUnknownDayWasNotFound) {
  TestApp app;
  ASSERT_EQ(seed(app, {shoot_day("d1", 1)}), "");
  // These reports answer in the Text form and say "was not found", unlike the capture commands,
  // which use the Message form and "could not be found".
  EXPECT_EQ(app.invoke("get_day_gear_checklist", R"({"shootDayId":"d9"})"),
            failure_reply(ErrorForm::Text, "Shoot day d9 was not found."));
  EXPECT_EQ(app.invoke("get_shoot_day_pace", R"({"shootDayId":"d9","utcOffsetMinutes":900})"),
            failure_reply(ErrorForm::Text, "Shoot day d9 was not found."));
  // A known day with no gear is a success with an empty list, not an error.
  EXPECT_EQ(app.invoke("get_day_gear_checklist", R"({"shootDayId":"d1"})"),
            (Reply{.ok = true, .json = R"({"shoot_day_id":"d1","items":[]})"}));
  // The offset of 900 minutes is 15 hours. The figures are left unchecked; the call just has to
  // succeed.
  const Reply pace =
      app.invoke("get_shoot_day_pace", R"({"shootDayId":"d1","utcOffsetMinutes":900})");
  EXPECT_TRUE(pace.ok) << pace.json;
}

}  // namespace
}  // namespace kelvo::desktop
