/*
 * Checks the call sheet clock in two layers. The first builds small day rows by hand and compares
 * each function with times worked out on paper, most of them around one night that crosses
 * midnight. The second builds the sheets of the embedded sample and checks them against the tables
 * they come from, with a few fixed values for particular days. Those fixed values depend on the
 * sample's content, so a change to the plan, the estimates or the notes has to be carried over
 * here.
 */
#include "store/sample/call_sheets.hpp"

#include "store/sample/breakdown.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::store::sample {
namespace {

// Takes "HH:MM" and adds the seconds and fraction the parser reads. The result is dereferenced
// unchecked, so the text must be valid.
Time t(std::string_view text) { return *parse_time(std::string(text) + ":00.0"); }
PrimitiveDateTime at(std::string_view text) {
  return *parse_primitive_date_time(std::string(text) + ":00.0");
}

// Takes pairs of scene number and minutes. Scene numbers must lie from 1 to 88, as they index the
// array directly; scenes not named last 0 minutes.
std::array<std::uint32_t, 88> estimates(std::initializer_list<std::pair<int, std::uint32_t>> set) {
  std::array<std::uint32_t, 88> out{};
  for (const auto& [scene, minutes] : set) out[scene - 1] = minutes;
  return out;
}

// The day number is 1 whatever the date, and the weather fields keep their defaults; tests using
// these rows look only at the clock and call times.
DayPlanRow day(std::string_view date, std::string_view call, std::string_view wrap,
               std::string_view scenes) {
  return {.day_num = 1,
          .date = *parse_date(date),
          .general_call = t(call),
          .est_wrap = t(wrap),
          .scenes = std::string(scenes)};
}

// A night: call 18:30, wrap 06:00 the next morning, the meal due at midnight.
const DayPlanRow night = day("2027-09-13", "18:30", "06:00", "1 7 23 36 40");
// The minutes add up to 395. Starting at 19:30 and adding the 30 minute meal, the last scene ends
// at 02:35.
const auto night_estimates = estimates({{1, 110}, {7, 120}, {23, 50}, {36, 65}, {40, 50}});

TEST(SampleSceneNumber, ReadsOnlyNumbersOfTheSampleScenes) {
  struct Case {
    std::string_view entry;
    std::optional<std::uint32_t> number;
  };
  // Empty braces stand for no number. Leading zeros are accepted, so "007" is 7, while a leading
  // space or a minus sign is not.
  const Case cases[] = {
      {"1", 1},  {"88", 88}, {"+7", 7},           {"007", 7}, {"0", {}},   {"89", {}},
      {"|", {}}, {"+", {}},  {"-", {}},           {"-3", {}}, {"++1", {}}, {"1a", {}},
      {"", {}},  {" 1", {}}, {"99999999999", {}},  // past 32 bits: not a scene
  };
  for (const Case& c : cases) EXPECT_EQ(scene_number(c.entry), c.number) << '"' << c.entry << '"';
}

// The meal falls due at 00:00, in the middle of scene 23, which runs on to 00:10. Scene 36 is the
// first to start after that and waits until 00:40; scene 40 follows it directly because the break
// is taken once.
TEST(SampleDayClock, NightRunsPastMidnightAndTakesTheMealBetweenScenes) {
  const DayClock clock = day_clock(night, night_estimates);
  EXPECT_EQ(clock.meal_start, at("2027-09-14 00:00"));
  EXPECT_EQ(clock.meal_end, at("2027-09-14 00:30"));
  const std::vector<ClockEntry> expected = {
      {"1", at("2027-09-13 19:30"), at("2027-09-13 21:20")},
      {"7", at("2027-09-13 21:20"), at("2027-09-13 23:20")},
      {"23", at("2027-09-13 23:20"), at("2027-09-14 00:10")},  // runs through the meal start
      {"36", at("2027-09-14 00:40"), at("2027-09-14 01:45")},  // waits for the meal
      {"40", at("2027-09-14 01:45"), at("2027-09-14 02:35")},
  };
  EXPECT_EQ(clock.entries, expected);
}

// From 06:30 two scenes of 90 minutes end at 09:30, and the move makes it 10:15. Scene 44 ends at
// 11:20, past the meal due at 11:00, so the second move to 12:05 is followed by the break and
// scene 18 starts at 12:35.
TEST(SampleDayClock, MovesAddFortyFiveMinutesAndTheMealThirtyMoreAtTheSameBoundary) {
  const DayPlanRow moving = day("2027-09-21", "05:30", "17:00", "24 25 | 44 | 18 86");
  const DayClock clock =
      day_clock(moving, estimates({{24, 90}, {25, 90}, {44, 65}, {18, 30}, {86, 30}}));
  // Seven words in the plan give five entries: the "|" marks take time but are not recorded, so
  // index 2 is scene 44.
  ASSERT_EQ(clock.entries.size(), 5u);
  EXPECT_EQ(clock.entries[1].end, at("2027-09-21 09:30"));
  EXPECT_EQ(clock.entries[2].start, at("2027-09-21 10:15"));
  EXPECT_EQ(clock.entries[2].end, at("2027-09-21 11:20"));
  EXPECT_EQ(clock.entries[3].start, at("2027-09-21 12:35"));
  EXPECT_EQ(clock.entries[4].end, at("2027-09-21 13:35"));
}

// The last real scene ends at 08:15, before the 09:00 meal. The meal times depend on the general
// call alone, so they are set all the same.
TEST(SampleDayClock, DayEndingBeforeTheMealStillListsIt) {
  const DayPlanRow short_day = day("2027-09-29", "03:30", "13:30", "78 79 | 80 bogus");
  const DayClock clock = day_clock(short_day, estimates({{78, 60}, {79, 60}, {80, 60}}));
  EXPECT_EQ(clock.meal_start, at("2027-09-29 09:00"));
  ASSERT_EQ(clock.entries.size(), 4u);
  EXPECT_EQ(clock.entries[2].start, at("2027-09-29 07:15"));
  // An entry naming no scene takes no time.
  EXPECT_EQ(clock.entries[3].start, clock.entries[3].end);
  EXPECT_EQ(clock.entries[3].token, "bogus");
}

TEST(SampleCastCall, CallsAnHourAheadWithinTheShootDateAndWrapsAfterTheLastScene) {
  const DayClock clock = day_clock(night, night_estimates);
  struct Case {
    std::string_view name, scenes;
    std::uint32_t number;
    Performer performer;
    std::optional<CastCallTimes> times;
  };
  // The 23:30 limit applies only once the call has slipped to the next date. Scene 36 is called at
  // 23:40, later than 23:30, and keeps it because that is still the shoot date; scene 40 would be
  // called at 00:45 and is pulled back. Pickup and make-up are then counted from the adjusted
  // call. Scene 99 in "23 99" is not played that night and changes nothing.
  const Case cases[] = {
      {"first scene after 01:00: called 23:30, not 00:45", "40", 3, Performer::Adult,
       CastCallTimes{.call = t("23:30"),
                     .wrap = t("03:05"),
                     .pickup = t("23:00"),
                     .makeup = t("23:45"),
                     .on_set = t("01:45")}},
      {"first scene at 00:40: called an hour ahead on the shoot date", "36", 5, Performer::Adult,
       CastCallTimes{.call = t("23:40"),
                     .wrap = t("02:15"),
                     .pickup = t("23:10"),
                     .makeup = t("23:55"),
                     .on_set = t("00:40")}},
      {"minor wraps 15 minutes after the last scene played, 7", "1 7", 12, Performer::Minor,
       CastCallTimes{.call = t("18:30"),
                     .wrap = t("23:35"),
                     .pickup = t("18:00"),
                     .makeup = t("18:45"),
                     .on_set = t("19:30")}},
      {"minor in the first scene only", "1", 12, Performer::Minor,
       CastCallTimes{.call = t("18:30"),
                     .wrap = t("21:35"),
                     .pickup = t("18:00"),
                     .makeup = t("18:45"),
                     .on_set = t("19:30")}},
      {"numbers from 13 have no pickup", "23 99", 13, Performer::Adult,
       CastCallTimes{
           .call = t("22:20"), .wrap = t("00:40"), .makeup = t("22:35"), .on_set = t("23:20")}},
      {"whole words only: 10 is not scene 1", "10 4", 2, Performer::Adult, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cast_call(night, clock, c.scenes, c.number, c.performer), c.times) << c.name;
}

// The scene runs from 06:30 to 07:30, so an adult would wrap at 08:00; the day's wrap at 07:00
// comes first.
TEST(SampleCastCall, NobodyWrapsAfterTheDay) {
  const DayPlanRow tight = day("2027-09-20", "05:30", "07:00", "1");
  const DayClock clock = day_clock(tight, estimates({{1, 60}}));
  const auto times = cast_call(tight, clock, "1", 1, Performer::Adult);
  ASSERT_TRUE(times);
  EXPECT_EQ(times->wrap, t("07:00"));
}

TEST(SampleBackgroundCall, NinetyMinutesAheadWrappedAtTheDaysWrap) {
  const DayClock clock = day_clock(night, night_estimates);
  struct Case {
    std::string_view scenes;
    std::optional<CastCallTimes> times;
  };
  // Ninety minutes before scene 1 would be 18:00, ahead of the 18:30 general call, so the general
  // call stands and make-up follows at 19:00.
  const Case cases[] = {
      {"1", CastCallTimes{.call = t("18:30"),
                          .wrap = t("06:00"),
                          .makeup = t("19:00"),
                          .on_set = t("19:30")}},  // never before general call
      {"36",
       CastCallTimes{
           .call = t("23:10"), .wrap = t("06:00"), .makeup = t("23:40"), .on_set = t("00:40")}},
      {"2 3", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(background_call(night, clock, c.scenes), c.times) << c.scenes;
}

TEST(SampleCrewCall, CameraGripAndMakeupComeHalfAnHourEarly) {
  // A call just after midnight makes the early departments' time fall on the evening before; the
  // result holds only the time of day, 23:45.
  const DayPlanRow after_midnight = day("2027-09-20", "00:15", "11:00", "1");
  struct Case {
    std::string_view department;
    Time call;
  };
  const Case cases[] = {
      {"Camera", t("23:45")},          {"Grip and electric", t("23:45")},
      {"Hair and makeup", t("23:45")}, {"Production", t("00:15")},
      {"camera", t("00:15")},  // the department names are matched exactly
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crew_call(after_midnight, c.department),
              (CallTimes{.call = c.call, .wrap = t("11:00")}))
        << c.department;
  }
}

TEST(SampleFirstShot, AnHourAfterCallWrappingAtMidnight) {
  EXPECT_EQ(first_shot(night), t("19:30"));
  // Starts late enough for the added hour to pass midnight, which the 18:30 night does not.
  EXPECT_EQ(first_shot(day("2027-09-20", "23:40", "06:00", "1")), t("00:40"));
}

TEST(SampleSecondLocation, FirstSceneAtAnotherLocation) {
  // Leaves most scenes out on purpose; the lookup below gives those the empty location.
  const std::map<std::uint32_t, std::string> locations = {
      {24, "location-wharf"}, {25, "location-wharf"}, {44, "location-levee"}};
  const auto location_of = [&](std::uint32_t scene) -> std::string {
    const auto found = locations.find(scene);
    return found == locations.end() ? std::string() : found->second;
  };
  const auto run = [&](std::string_view scenes) {
    // No estimates are passed, so every scene lasts 0 minutes. Only the order of the entries
    // matters for the location.
    return second_location(day_clock(day("2027-09-21", "05:30", "17:00", scenes), {}), location_of);
  };
  EXPECT_EQ(run("24 25 | 44"), "location-levee");
  EXPECT_EQ(run("24 25"), std::nullopt);
  EXPECT_EQ(run("24 bogus"), "") << "an entry naming no scene is at the empty location";
  EXPECT_EQ(run(""), std::nullopt);
}

// The sheets of the embedded sample.
const CallSheetSources sources{.plan = day_plan(),
                               .extras = content().scene_extras,
                               .cast = content().cast,
                               .elements = content().breakdown,
                               .crew = content().crew,
                               .notes = call_sheet_notes()};

// Turns a day number counted from 1 into the index call_sheet expects. Passing 0 would wrap round
// to a huge index.
CallSheet sheet_of_day(std::uint32_t day_num) { return call_sheet(sources, day_num - 1); }

// The performer numbered `number` in the cast table.
const CastRow& cast_numbered(std::uint32_t number) { return content().cast.at(number - 1); }

// The sample's first day has the same calls and scene times as the hand-made night, so the
// expected values can be followed from the clock tests above.
TEST(SampleCallSheets, TheFirstNightAsWorkedOut) {
  const CallSheet sheet = sheet_of_day(1);
  EXPECT_EQ(sheet.shoot_day_id, "day-1");
  EXPECT_EQ(sheet.version, 1u);
  EXPECT_EQ(sheet.first_shot, t("19:30"));
  EXPECT_EQ(sheet.meals, (std::vector<CallSheetMeal>{
                             {.start = at("2027-09-14 00:00"), .end = at("2027-09-14 00:30")}}));
  EXPECT_EQ(sheet.weather, (CallSheetWeather{.conditions = "Humid, clear",
                                             .high_f = std::int16_t{88},
                                             .low_f = std::int16_t{76},
                                             .wind_mph = std::uint16_t{6}}));
  EXPECT_EQ(sheet.second_location_id, std::nullopt);
  EXPECT_EQ(sheet.background, "");
  EXPECT_EQ(sheet.safety_note, "");
  // The minor of scenes 1 and 7 wraps 15 minutes after scene 7 ends at
  // 23:20: the clock's answer, 23:35.
  EXPECT_EQ(sheet.cast_calls.at(cast_numbered(12).element_id),
            (CastCallTimes{.call = t("18:30"),
                           .wrap = t("23:35"),
                           .pickup = t("18:00"),
                           .makeup = t("18:45"),
                           .on_set = t("19:30")}));
  // Looks for someone who plays scene 40 and no other scene of the night, since an earlier scene
  // would bring the call forward. The row found has to be an adult's: a minor would wrap at 02:50
  // instead of 03:05.
  const auto only_forty =
      std::find_if(content().cast.begin(), content().cast.end(), [](const CastRow& row) {
        return in_scene(row.scenes, "40") && !in_scene(row.scenes, "1") &&
               !in_scene(row.scenes, "7") && !in_scene(row.scenes, "23") &&
               !in_scene(row.scenes, "36");
      });
  ASSERT_NE(only_forty, content().cast.end());
  CastCallTimes forty{
      .call = t("23:30"), .wrap = t("03:05"), .makeup = t("23:45"), .on_set = t("01:45")};
  // The search does not fix the cast number, so the pickup is set here by the same rule, 30
  // minutes before the 23:30 call.
  if (only_forty->cast_num < 13) forty.pickup = t("23:00");
  EXPECT_EQ(sheet.cast_calls.at(only_forty->element_id), forty);
  for (const CastRow& row : content().cast) {
    const bool plays = in_scene(row.scenes, "1") || in_scene(row.scenes, "7") ||
                       in_scene(row.scenes, "23") || in_scene(row.scenes, "36") ||
                       in_scene(row.scenes, "40");
    // Checks both directions: everyone who plays has a call, and nobody else is listed.
    EXPECT_EQ(sheet.cast_calls.contains(row.element_id), plays) << row.element_id;
    if (plays && row.cast_num >= 13) {
      EXPECT_EQ(sheet.cast_calls.at(row.element_id).pickup, std::nullopt) << row.element_id;
    }
  }
}

TEST(SampleCallSheets, NotesSafetyBackgroundAndSecondLocationsFallOnTheirDays) {
  // Days whose plan includes a scene of a safety element; the sentence is the same on each.
  const std::set<std::uint32_t> safety_days = {2, 10, 11, 12};
  // Days on which some scene is at another location than the day's first.
  const std::set<std::uint32_t> moving_days = {6, 7, 8, 9, 11, 12};
  using Departments = std::set<std::string>;
  // Restates the day ranges of the notes table. Day 10 is a case of its own, and days 11 to 13
  // share the last set.
  const auto departments_of = [](std::uint32_t day) -> Departments {
    if (day <= 5) return {"Grip and electric", "Production"};
    if (day <= 9) return {"Production"};
    if (day == 10)
      return {"Art", "Camera", "Grip and electric", "Production", "Safety and catering"};
    return {"Locations", "Production"};
  };
  for (std::uint32_t day = 1; day <= 13; ++day) {
    const CallSheet sheet = sheet_of_day(day);
    Departments departments;
    for (const auto& [department, note] : sheet.department_notes) {
      departments.insert(department);
      EXPECT_FALSE(note.empty()) << "day " << day << " " << department;
    }
    // Compares the whole set, so a note that appears on a wrong day fails just as a missing one
    // does.
    EXPECT_EQ(departments, departments_of(day)) << "day " << day;
    EXPECT_EQ(sheet.safety_note.empty(), !safety_days.contains(day)) << "day " << day;
    EXPECT_EQ(sheet.background.empty(), day != 10) << "day " << day;
    EXPECT_EQ(sheet.second_location_id.has_value(), moving_days.contains(day)) << "day " << day;
  }
  // std::string::size counts bytes, so these two checks catch a change to either sentence without
  // repeating its text.
  EXPECT_EQ(sheet_of_day(2).safety_note.size(), 70u);
  EXPECT_EQ(sheet_of_day(10).background.size(), 76u);
}

TEST(SampleCallSheets, CrewWithWorkDaysAppearOnlyOnThem) {
  for (const CrewRow& row : content().crew) {
    for (std::uint32_t day = 1; day <= 13; ++day) {
      // Applies the rule of the sheet to the raw table: no work days listed means the person is
      // there on all thirteen.
      const bool listed =
          row.work_days.empty() ||
          std::find(row.work_days.begin(), row.work_days.end(), day) != row.work_days.end();
      EXPECT_EQ(sheet_of_day(day).crew_calls.contains(row.person_id), listed)
          << row.person_id << " on day " << day;
    }
  }
  // Takes whichever camera row comes first, which must work on day 1 or at() throws. Half an hour
  // before the 18:30 general call gives 18:00.
  const auto first = std::find_if(content().crew.begin(), content().crew.end(),
                                  [](const CrewRow& r) { return r.department == "Camera"; });
  ASSERT_NE(first, content().crew.end());
  EXPECT_EQ(sheet_of_day(1).crew_calls.at(first->person_id),
            (CallTimes{.call = t("18:00"), .wrap = t("06:00")}));
}

TEST(SampleCallSheets, BackgroundIsCalledOnTheDaysItPlays) {
  for (std::uint32_t day = 1; day <= 13; ++day) {
    const CallSheet sheet = sheet_of_day(day);
    for (const BreakdownRow& row : content().breakdown) {
      // Reads the scenes straight from the plan rather than from a day clock, so the expected
      // answer does not share the code being tested.
      const bool plays =
          std::ranges::any_of(list_entries(day_plan()[day - 1].scenes),
                              [&](const std::string& e) { return in_scene(row.scenes, e); });
      // Elements of other categories may play that day too, but must not get a background call.
      EXPECT_EQ(sheet.background_calls.contains(row.element_id),
                plays && row.category == "Background")
          << row.element_id << " on day " << day;
    }
  }
  // Sixty crew members in scene 45, the tenth day's first: called at general call.
  EXPECT_EQ(
      sheet_of_day(10).background_calls.at("bg-crew"),
      (CastCallTimes{
          .call = t("12:00"), .wrap = t("21:00"), .makeup = t("12:30"), .on_set = t("13:00")}));
}

TEST(SampleCallSheets, OneSheetPerDayInOrder) {
  std::vector<Command> commands;
  append_call_sheets(commands, sources);
  ASSERT_EQ(commands.size(), 13u);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    // std::get throws if a command is of another kind, so the loop also proves that nothing but
    // call sheets is appended.
    const auto& set = std::get<command::SetCallSheet>(commands[i]);
    EXPECT_EQ(set.id, "call-sheet-" + std::to_string(i + 1));
    // Each sheet is built a second time and compared, which shows that the command carries the
    // sheet of its own day and that building it again gives the same result.
    EXPECT_EQ(set.value, sheet_of_day(static_cast<std::uint32_t>(i + 1)));
  }
}

}  // namespace
}  // namespace kelvo::store::sample
