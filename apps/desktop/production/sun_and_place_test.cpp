/*
 * Drives the sun and place commands through the test app by name and JSON text, so argument
 * decoding, the rule and the reply's form are checked together. The first test walks a table of
 * rule commands and then looks closer at an empty hospital list and the hourly arc. The second
 * seeds a project and checks how missing data differs from an unknown plan.
 */
#include "desktop/production/sun_and_place.hpp"

#include "desktop/testing/edits.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop {
namespace {

using testing::scene;
using testing::seed;
using testing::shoot_day;
using testing::TestApp;

Reply ok(std::string json) { return Reply{.ok = true, .json = std::move(json)}; }
Reply error(std::string sentence) { return failure_reply(ErrorForm::Text, std::move(sentence)); }

TEST(SunAndPlace, RuleCommandsPassTheRuleSentenceOrRefuseTheArgument) {
  struct Case {
    std::string_view command;
    std::string_view args;
    std::string_view reply;  // the error's text, or "ok" for any success
  };
  // Two layers can refuse, and the offsets show both. 1440 fits a signed 16-bit integer, so it is
  // decoded and the rule refuses it. 40000 is above 32767, so decoding fails and the reply names
  // the argument. In the same way a limit of -1 cannot become an unsigned count.
  const Case cases[] = {
      {"calculate_solar",
       R"({"date":"2026-06-21","latitude":34.05,"longitude":-118.25,"utcOffsetMinutes":-420})",
       "ok"},
      {"calculate_solar",
       R"({"date":"2026-06-21","latitude":34,"longitude":-118,"utcOffsetMinutes":1440})",
       "UTC offset must be between -23:59 and +23:59."},
      {"calculate_solar",
       R"({"date":"2026-06-21","latitude":34,"longitude":-118,"utcOffsetMinutes":40000})",
       "invalid args `utcOffsetMinutes` for command `calculate_solar`: "},
      {"calculate_solar", R"({"date":"2026-06-21","lat":34,"lng":-118,"utcOffsetMinutes":0})",
       "invalid args `latitude` for command `calculate_solar`: command calculate_solar missing "
       "required key latitude"},
      {"get_solar_position",
       R"({"date":"2026-06-21","time":"12:00:00.0","lat":34,"lng":-118,"utcOffsetMinutes":-420})",
       "ok"},
      {"get_solar_position",
       R"({"date":"2026-06-21","time":"12:00:00","lat":34,"lng":-118,"utcOffsetMinutes":-420})",
       "invalid args `time` for command `get_solar_position`: "},
      {"get_solar_arc", R"({"date":"2026-06-21","lat":95,"lng":-118,"utcOffsetMinutes":-420})",
       "Solar coordinates must be valid latitude and longitude in degrees."},
      {"check_studio_zone", R"({"lat":91,"lng":0})",
       "Latitude and longitude must be valid coordinates in degrees."},
      {"check_studio_zone", R"({"lat":34.05,"lng":-118.25})", "ok"},
      {"find_nearest_hospitals", R"({"lat":34.05,"lng":-118.25,"limit":-1})",
       "invalid args `limit` for command `find_nearest_hospitals`: "},
      {"list_state_payroll_presets", "{}", "ok"},
  };
  TestApp app;
  for (const Case& c : cases) {
    const Reply reply = app.invoke(c.command, c.args);
    if (c.reply == "ok") {
      EXPECT_TRUE(reply.ok) << c.command << " " << c.args << ": " << reply.json;
    } else {
      EXPECT_FALSE(reply.ok) << c.command << " " << c.args;
      // Compares a prefix, because some expected texts stop where the decoder's own detail begins.
      // The expected text is turned into a JSON string and cut to its length plus one, which keeps
      // the opening quote and drops the closing one: 5 plain characters leave 6. This counts on
      // sentences without characters that JSON escapes.
      EXPECT_TRUE(
          reply.json.starts_with(json::to_text(std::string(c.reply)).substr(0, c.reply.size() + 1)))
          << c.command << " " << c.args << ": " << reply.json;
    }
  }
  // A limit of zero is a valid request for no hospitals, so it succeeds with an empty list.
  EXPECT_EQ(app.invoke("find_nearest_hospitals", R"({"lat":34.05,"lng":-118.25,"limit":0})"),
            ok("[]"));
  const Reply arc = app.invoke(
      "get_solar_arc", R"({"date":"2026-06-21","lat":34,"lng":-118,"utcOffsetMinutes":-420})");
  auto samples = json::from_text<std::vector<SolarSample>>(arc.json);
  // Stops the test here on unreadable JSON, since the next line dereferences the result.
  ASSERT_TRUE(samples) << arc.json;
  EXPECT_EQ(samples->size(), 24u);
}

// Builds a plan without a north angle; a test that needs one adds it with a separate command.
Command plan(std::string id) {
  return Command{command::SetOverhead{.id = std::move(id),
                                      .value = Overhead{.scene_id = "s1",
                                                        .name = "Plan",
                                                        .px_per_foot = 10,
                                                        .grid_width_feet = 20,
                                                        .grid_height_feet = 20}}};
}

TEST(SunAndPlace, ProjectCommandsAnswerNullForMissingDataAndNameAnUnknownPlan) {
  TestApp app;
  // Both plans exist, but just o2 gets an angle, so o1 covers the stored plan with nothing to
  // report.
  ASSERT_EQ(
      seed(app, {scene("s1", 8), shoot_day("d1", 1), plan("o1"), plan("o2"),
                 Command{command::SetOverheadNorth{.overhead_id = "o2", .north_angle_deg = 90.5}}}),
      "");
  // An unknown day gives the same null as the known day d1, which has no place to compute from. An
  // unknown plan, by contrast, is an error.
  EXPECT_EQ(app.invoke("get_shoot_day_solar", R"({"shootDayId":"nope"})"), ok("null"));
  EXPECT_EQ(app.invoke("get_shoot_day_solar", R"({"shootDayId":"d1"})"), ok("null"));
  EXPECT_EQ(app.invoke("get_overhead_north_angle", R"({"overheadId":"o1"})"), ok("null"));
  EXPECT_EQ(app.invoke("get_overhead_north_angle", R"({"overheadId":"o2"})"), ok("90.5"));
  EXPECT_EQ(app.invoke("get_overhead_north_angle", R"({"overheadId":"o9"})"),
            error("Overhead o9 was not found."));
}

}  // namespace
}  // namespace kelvo::desktop
