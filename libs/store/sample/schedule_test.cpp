/*
 * Runs `append_schedule` on short scene lists with a small set of known places, then on the full
 * day plan. `schedule_of` makes one plan row per list and returns the commands, and `strips_of`
 * reduces those to id, position and text, so a whole day can be compared at once. The lookups in
 * `sites` cover unknown scenes and names as well, which lets the tests reach the empty labels.
 */
#include "store/sample/schedule.hpp"

#include <gtest/gtest.h>

#include <map>

namespace kelvo::store::sample {
namespace {

// A stand-in for the authored places: the wharf, the levee and the ferry.
const std::map<std::uint32_t, std::string> scene_locations = {
    {24, "location-wharf"}, {25, "location-wharf"}, {44, "location-levee"}, {18, "location-ferry"},
    {86, "location-ferry"}, {17, "location-levee"}, {32, "location-wharf"}, {20, "location-ferry"}};
// The transparent comparison lets `find` take a `string_view` without building a string.
const std::map<std::string, std::string, std::less<>> location_names = {
    {"location-wharf", "Wharf"}, {"location-levee", "Levee"}, {"location-ferry", "Ferry"}};

// An unknown scene gets an id that has no name, so its label is empty while its location id is
// not. An entry without a scene number never gets this far and has an empty id.
const SceneSites sites{
    .location_id =
        [](std::uint32_t scene) {
          const auto found = scene_locations.find(scene);
          return found == scene_locations.end() ? std::string("location-unknown") : found->second;
        },
    .name =
        [](std::string_view id) {
          const auto found = location_names.find(id);
          return found == location_names.end() ? std::string() : found->second;
        },
};

// Each row has the same `day_num` of 7, which must not appear in the commands, since days are
// numbered by position.
DayPlanRow row(std::string_view scenes) {
  return {.day_num = 7,
          .date = *parse_date("2027-09-21"),
          .general_call = *parse_time("05:30:00.0"),
          .est_wrap = *parse_time("17:00:00.0"),
          .scenes = std::string(scenes),
          .conditions = "Partly cloudy",
          .high_f = 90,
          .low_f = 75,
          .wind_mph = 6};
}

// Equality is needed to compare whole lists, and the stream operator below makes a mismatch
// readable, as in "strip-24 @0 scene-24".
struct Strip {
  std::string id;
  std::uint32_t position;
  std::string shows;  // the scene id or the banner label
  friend bool operator==(const Strip&, const Strip&) = default;
};

std::ostream& operator<<(std::ostream& out, const Strip& s) {
  return out << s.id << " @" << s.position << " " << s.shows;
}

std::vector<Strip> strips_of(const std::vector<Command>& commands) {
  std::vector<Strip> out;
  for (const Command& c : commands) {
    const auto* set = std::get_if<command::SetStrip>(&c);
    if (!set) continue;
    // `value` is read without a check, as `append_schedule` gives each strip one.
    const auto* scene = std::get_if<strip_kind::Scene>(&set->value->kind);
    const auto* banner = std::get_if<strip_kind::Banner>(&set->value->kind);
    if (banner) {
      // Checked here, so each test that goes through this function also checks the banner length.
      EXPECT_EQ(banner->duration_minutes, 45u) << set->id;
    }
    // `append_schedule` writes only scenes and banners, so `banner` is set whenever `scene` is
    // null.
    out.push_back({set->id, set->value->position, scene ? scene->scene_id : banner->label});
  }
  return out;
}

std::vector<Command> schedule_of(std::initializer_list<std::string_view> days) {
  std::vector<DayPlanRow> plan;
  for (std::string_view scenes : days) plan.push_back(row(scenes));
  std::vector<Command> commands;
  append_schedule(commands, plan, sites);
  return commands;
}

TEST(SampleSchedule, MovesBecomeBannersBetweenTheScenesTheyJoin) {
  struct Case {
    std::string_view scenes;
    std::vector<Strip> strips;
  };
  // In the first list the move at position 2 looks back to scene 25 at the wharf and ahead to
  // scene 44 at the levee. In the last one the moves at positions 2 and 3 are neighbours; each
  // looks past the other, so both read "Wharf to Levee".
  const Case cases[] = {
      {"24 25 | 44 | 18 86",
       {{"strip-24", 0, "scene-24"},
        {"strip-25", 1, "scene-25"},
        {"strip-move-1-1", 2, "Company move: Wharf to Levee"},
        {"strip-44", 3, "scene-44"},
        {"strip-move-1-2", 4, "Company move: Levee to Ferry"},
        {"strip-18", 5, "scene-18"},
        {"strip-86", 6, "scene-86"}}},
      {"17 | 32 | 20",
       {{"strip-17", 0, "scene-17"},
        {"strip-move-1-1", 1, "Company move: Levee to Wharf"},
        {"strip-32", 2, "scene-32"},
        {"strip-move-1-2", 3, "Company move: Wharf to Ferry"},
        {"strip-20", 4, "scene-20"}}},
      // Neither neighbour's place has a name.
      {"1 | 2",
       {{"strip-1", 0, "scene-1"},
        {"strip-move-1-1", 1, "Company move:  to "},
        {"strip-2", 2, "scene-2"}}},
      // A move first runs from the day's first scene; one last runs nowhere.
      {"| 24 | | 44 |",
       {{"strip-move-1-1", 0, "Company move: Wharf to Wharf"},
        {"strip-24", 1, "scene-24"},
        {"strip-move-1-2", 2, "Company move: Wharf to Levee"},
        {"strip-move-1-3", 3, "Company move: Wharf to Levee"},
        {"strip-44", 4, "scene-44"},
        {"strip-move-1-4", 5, "Company move: Levee to "}}},
  };
  // Each case is a plan of one day, which is why the move ids all begin with "strip-move-1-".
  for (const Case& c : cases) EXPECT_EQ(strips_of(schedule_of({c.scenes})), c.strips) << c.scenes;
}

TEST(SampleSchedule, ShootDayTakesItsFirstScenesLocationAndAWeatherLine) {
  // The first day opens with a move, which is passed over, so scene 17 gives the location. On the
  // second, "bogus" counts as the first scene; it has no number, so the location stays empty and
  // scene 24 is not tried.
  const std::vector<Command> commands = schedule_of({"| 17 | 32", "bogus 24"});
  std::vector<const command::SetShootDay*> days;
  for (const Command& c : commands)
    if (const auto* day = std::get_if<command::SetShootDay>(&c)) days.push_back(day);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0]->id, "day-1");
  EXPECT_EQ(days[1]->id, "day-2");
  EXPECT_EQ(days[1]->value->day_num, 2u);
  EXPECT_EQ(days[0]->value->location_id, "location-levee");
  EXPECT_EQ(days[1]->value->location_id, "") << "an entry naming no scene has no place";
  EXPECT_EQ(days[0]->value->unit, "Main");
  EXPECT_EQ(days[0]->value->weather,
            json::Value(json::Value::Object{
                {"weather", "90\u00B0F / 75\u00B0F \u00B7 Partly cloudy, wind 6 mph"}}));
  // Positions start again at 0 on the second day.
  const auto strips = strips_of(commands);
  // The first day gives four strips, two moves and two scenes, at indexes 0 to 3, so index 4 is
  // the first strip of the second day.
  EXPECT_EQ(strips[4], (Strip{"strip-bogus", 0, "scene-bogus"}));
}

TEST(SampleSchedule, WholePlanGivesThirteenDaysAndNinetySixStrips) {
  std::vector<Command> commands;
  append_schedule(commands, day_plan(), sites);
  std::size_t days = 0;
  std::size_t banners = 0;
  for (const Command& c : commands) {
    // The test yields a bool, which adds 1 or 0.
    days += std::holds_alternative<command::SetShootDay>(c);
    if (const auto* set = std::get_if<command::SetStrip>(&c))
      banners += std::holds_alternative<strip_kind::Banner>(set->value->kind);
  }
  EXPECT_EQ(days, 13u);
  // The total leaves room for no command besides days and strips. With 8 banners among the 96
  // strips, 88 are scenes.
  EXPECT_EQ(commands.size(), 13u + 96u);
  EXPECT_EQ(banners, 8u);
  EXPECT_EQ(weather_text(day_plan()[0]), "88\u00B0F / 76\u00B0F \u00B7 Humid, clear, wind 6 mph");
}

}  // namespace
}  // namespace kelvo::store::sample
