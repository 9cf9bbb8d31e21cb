/*
 * Exercises the pace report on one small project that each test alters before asking for the pace
 * at a chosen moment. The fixture supplies a day, its location, scenes and strips but no shots, so
 * the tests add their own, and marks or recorded actuals where needed. The early states are
 * compared as whole reports, and later tests check the state, counts and minutes that follow from
 * particular captures. One test also pins the report's JSON text.
 */
#include "core/json/json.hpp"
#include "core/reports/pace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvo::reports {
namespace {

// The result is dereferenced unchecked, so the arguments must form a valid time; the date and
// offset helpers below work the same way.
Time t(std::uint32_t hour, std::uint32_t minute = 0) {
  return *Time::from_hms_nano(hour, minute, 0, 0);
}
Date june(std::uint32_t day) { return *Date::from_calendar(2026, 6, day); }
PrimitiveDateTime local(std::uint32_t day, std::uint32_t hour, std::uint32_t minute = 0) {
  return {june(day), t(hour, minute)};
}
// The day's own offset is +02:00; most moments are written in it.
OffsetDateTime moment(std::uint32_t day, std::uint32_t hour, std::uint32_t minute = 0,
                      std::int32_t offset_hours = 2) {
  return {.date = june(day),
          .time = t(hour, minute),
          .offset = *UtcOffset::from_hms(offset_hours, 0, 0)};
}

// By default a shot is uncaptured, has no status text and belongs to s1, the scene on d1's strip.
Shot shot(std::uint32_t setup, std::uint32_t shoot, std::optional<OffsetDateTime> captured = {},
          std::string status = "", std::string scene = "s1") {
  return {.scene_id = std::move(scene),
          .setup_minutes = setup,
          .shoot_minutes = shoot,
          .status = std::move(status),
          .captured_at = captured};
}

// Day d1 on 1 June at a +02:00 location, planned 08:00 to 18:00, shooting s1.
ProjectSnapshot fixture() {
  // The strip t2 has no day, so s2 is scheduled nowhere and its shots must stay out of d1's plan.
  ProjectSnapshot p;
  Location place;
  place.utc_offset_minutes = 120;
  p.locations = {{"studio", place}};
  p.shoot_days = {{"d1", ShootDay{.day_num = 1,
                                  .date = june(1),
                                  .general_call = t(8),
                                  .est_wrap = t(18),
                                  .location_id = "studio"}}};
  p.scenes = {{"s1", Scene{}}, {"s2", Scene{}}};
  p.strips = {{"t1", StripItem{.day_id = "d1", .kind = strip_kind::Scene{"s1"}}},
              {"t2", StripItem{.kind = strip_kind::Scene{"s2"}}}};
  return p;
}

// A missing report is recorded as a failure, and an empty one is returned so that the remaining
// checks still run without dereferencing nothing.
ShootDayPace pace_of(const ProjectSnapshot& p, const OffsetDateTime& observed,
                     std::optional<std::int16_t> offset = std::nullopt) {
  const auto pace = shoot_day_pace(p, "d1", observed, offset);
  EXPECT_TRUE(pace.has_value());
  return pace.value_or(ShootDayPace{});
}

// The day's entry is created when absent and an earlier status is overwritten. The day needs no
// entry among the shoot days.
void mark(ProjectSnapshot& p, std::string day, std::string shot_id, DailyShotStatus status) {
  p.daily.shot_statuses[std::move(day)][std::move(shot_id)] = status;
}

TEST(ShootDayPace, UnknownDayGivesNoReport) {
  // Ids are matched with their case, so "D1" does not find "d1".
  EXPECT_FALSE(shoot_day_pace(fixture(), "D1", moment(1, 9), std::nullopt).has_value());
}

TEST(ShootDayPace, EarlyStatesCarryOnlyThePlan) {
  struct Case {
    std::string name;
    void (*change)(ProjectSnapshot&);
    OffsetDateTime observed;
    std::optional<std::int16_t> offset;
    PaceState state;
  };
  // The first case lacks shots, call and offset all at once and must report the shots, which pins
  // the order of the checks. An offset of 841 minutes is refused, while 840 gets as far as the
  // observation: 23:00 on the last day of 9999 at -12:00 falls in year 10000 at +14:00.
  const Case cases[] = {
      {"no shots, no call, no offset",
       [](ProjectSnapshot& p) {
         p.shots.clear();
         p.shoot_days[0].second.general_call.reset();
         p.locations.clear();
       },
       moment(1, 9), std::nullopt, PaceState::NoShots},
      {"no general call", [](ProjectSnapshot& p) { p.shoot_days[0].second.general_call.reset(); },
       moment(1, 9), std::nullopt, PaceState::MissingCall},
      {"explicit offset out of range", [](ProjectSnapshot&) {}, moment(1, 9), 841,
       PaceState::MissingTimeZone},
      {"location without offset",
       [](ProjectSnapshot& p) { p.locations[0].second.utc_offset_minutes.reset(); }, moment(1, 9),
       std::nullopt, PaceState::MissingTimeZone},
      {"observation past year 9999 in the day's offset",
       [](ProjectSnapshot&) {},
       {.date = *Date::from_calendar(9999, 12, 31),
        .time = t(23),
        .offset = *UtcOffset::from_hms(-12, 0, 0)},
       840,
       PaceState::InvalidObservation},
      {"before both calls",
       [](ProjectSnapshot& p) { p.daily.actuals["d1"].call = local(1, 7, 15); }, moment(1, 7),
       std::nullopt, PaceState::BeforeCall},
      {"before the planned call, no actual call", [](ProjectSnapshot&) {}, moment(1, 7, 59),
       std::nullopt, PaceState::BeforeCall},
  };
  for (const Case& c : cases) {
    ProjectSnapshot p = fixture();
    // Only a is planned, with 10 + 20 = 30 minutes; b belongs to s2. The capture at 09:00 must not
    // show up in any of these reports.
    p.shots = {{"a", shot(10, 20, moment(1, 9))}, {"b", shot(5, 5, {}, "", "s2")}};
    // The change runs after the shots are set, so a case can take them away again.
    c.change(p);
    const ShootDayPace pace = pace_of(p, c.observed, c.offset);
    const bool planned = !p.shots.empty();
    const ShootDayPace expected{.shoot_day_id = "d1",
                                .observed_at = c.observed,
                                .state = c.state,
                                .planned_shots = planned ? 1u : 0u,
                                .total_planned_minutes = planned ? 30u : 0u};
    // Comparing the whole report also catches a field that was filled in before the walk stopped.
    EXPECT_EQ(pace, expected) << c.name << ": " << json::to_text(pace);
  }
}

TEST(ShootDayPace, EarlyActualCallStartsTheDay) {
  ProjectSnapshot p = fixture();
  p.shots = {{"a", shot(10, 20)}};
  p.daily.actuals["d1"].call = local(1, 7, 15);
  // At 07:30 the planned clock has not started, so it stands at 0, while the actual one has run 15
  // minutes since 07:15. Nothing is completed, so the day is 0 - 0 = 0 minutes ahead.
  const ShootDayPace pace = pace_of(p, moment(1, 7, 30));
  EXPECT_EQ(pace.state, PaceState::Tracking);
  EXPECT_EQ(pace.planned_minutes_elapsed, 0);
  EXPECT_EQ(pace.actual_minutes_elapsed, 15);
  EXPECT_EQ(pace.minutes_ahead, 0);
}

TEST(ShootDayPace, DoubtfulCapturesAndPlans) {
  struct Case {
    std::string name;
    Shot second;                            // beside a shot captured at 09:00
    std::optional<DailyShotStatus> status;  // the second shot's status on d1
    bool shot_elsewhere;                    // another day marks the second shot Shot
    PaceState state;
    std::uint32_t captured;
  };
  // All cases are observed at 12:00, and the shot at 09:00 always gives a count of at least 1. A
  // marked capture at 13:00 is still to come and so no gap, whereas a marked one at 07:00 cannot
  // be placed. The status text must equal "shot" apart from case; blanks are not trimmed. 08:30 at
  // +00:00 is 10:30 here, which completes the day.
  const Case cases[] = {
      {"plan without minutes", shot(0, 0, moment(1, 10)), std::nullopt, false,
       PaceState::IncompletePlan, 2},
      {"marked without a capture", shot(5, 5), DailyShotStatus::Shot, false,
       PaceState::MissingCaptureTimes, 1},
      {"status text SHOT without a capture", shot(5, 5, {}, "SHOT"), std::nullopt, false,
       PaceState::MissingCaptureTimes, 1},
      {"status text Shots", shot(5, 5, {}, "Shots"), std::nullopt, false, PaceState::Tracking, 1},
      {"status text with a blank", shot(5, 5, {}, " shot"), std::nullopt, false,
       PaceState::Tracking, 1},
      {"marked, captured before the call", shot(5, 5, moment(1, 7)), DailyShotStatus::Shot, false,
       PaceState::MissingCaptureTimes, 1},
      {"marked, captured after the observation", shot(5, 5, moment(1, 13)), DailyShotStatus::Shot,
       false, PaceState::Tracking, 1},
      {"unmarked, captured before the call", shot(5, 5, moment(1, 7)), std::nullopt, false,
       PaceState::Tracking, 1},
      {"dropped here", shot(5, 5, moment(1, 10), "Shot"), DailyShotStatus::Dropped, false,
       PaceState::Tracking, 1},
      {"shot on another day", shot(5, 5, {}, "Shot"), std::nullopt, true, PaceState::Tracking, 1},
      {"captured in another offset", shot(5, 5, moment(1, 8, 30, 0)), std::nullopt, false,
       PaceState::Finished, 2},
  };
  for (const Case& c : cases) {
    ProjectSnapshot p = fixture();
    p.shots = {{"a", shot(30, 30, moment(1, 9))}, {"b", c.second}};
    if (c.status) mark(p, "d1", "b", *c.status);
    // The mark alone moves the shot away: d0 is not among the project's shoot days.
    if (c.shot_elsewhere) mark(p, "d0", "b", DailyShotStatus::Shot);
    const ShootDayPace pace = pace_of(p, moment(1, 12));
    EXPECT_EQ(pace.state, c.state) << c.name;
    EXPECT_EQ(pace.captured_shots, c.captured) << c.name;
    // The difference is given only when neither the plan nor the captures have gaps.
    const bool trusted = c.state == PaceState::Tracking || c.state == PaceState::Finished;
    EXPECT_EQ(pace.minutes_ahead.has_value(), trusted) << c.name;
  }
}

TEST(ShootDayPace, LaterDayAndPlannedWrapBoundUnmarkedShots) {
  ProjectSnapshot p = fixture();
  // A second unit picks s1 up at 14:00 the same date; the main day runs late.
  p.shoot_days.emplace_back(
      "d2",
      ShootDay{.day_num = 2, .date = june(1), .general_call = t(14), .location_id = "studio"});
  p.strips.emplace_back("t3", StripItem{.day_id = "d2", .kind = strip_kind::Scene{"s1"}});
  p.shots = {{"unmarked_late", shot(5, 5, moment(1, 15))},
             {"marked_late", shot(5, 5, moment(1, 15))},
             {"unmarked_early", shot(5, 5, moment(1, 13))},
             {"marked_past_wrap", shot(5, 5, moment(1, 19))}};
  mark(p, "d1", "marked_late", DailyShotStatus::Shot);
  mark(p, "d1", "marked_past_wrap", DailyShotStatus::Shot);
  // d2 takes s1 over at 14:00, so the unmarked capture at 15:00 is left to it. The unmarked one at
  // 13:00 and both marked ones count, even that at 19:00 after the planned wrap: 3 shots of 10
  // minutes make 30.
  const ShootDayPace pace = pace_of(p, moment(1, 20));
  EXPECT_EQ(pace.captured_shots, 3u);
  EXPECT_EQ(pace.completed_planned_minutes, 30u);

  // Without the later day an unmarked capture after the planned wrap is not counted either.
  p.strips.pop_back();
  // With the strip gone, the unmarked capture at 15:00 counts again and brings the total to 4. The
  // new one at 19:00 lies past the planned wrap at 18:00 and does not.
  p.shots.emplace_back("unmarked_past_wrap", shot(5, 5, moment(1, 19)));
  EXPECT_EQ(pace_of(p, moment(1, 20)).captured_shots, 4u);
}

TEST(ShootDayPace, LaterDayStartsInItsOwnOffsetUnlessOneIsGiven) {
  ProjectSnapshot p = fixture();
  Location london;
  london.utc_offset_minutes = 0;
  p.locations.emplace_back("london", london);
  // 13:00 in London is 15:00 at the studio.
  p.shoot_days.emplace_back(
      "d2",
      ShootDay{.day_num = 2, .date = june(1), .general_call = t(13), .location_id = "london"});
  p.strips.emplace_back("t3", StripItem{.day_id = "d2", .kind = strip_kind::Scene{"s1"}});
  p.shots = {{"a", shot(5, 5, moment(1, 14, 30))}, {"b", shot(5, 5)}};
  // The capture at 14:30 comes before d2's start at 15:00 studio time and counts.
  EXPECT_EQ(pace_of(p, moment(1, 16)).captured_shots, 1u);
  // Given 120 minutes for every day, d2's 13:00 call is read at +02:00, so the same capture now
  // falls after the hand-over.
  EXPECT_EQ(pace_of(p, moment(1, 16), 120).captured_shots, 0u);
}

TEST(ShootDayPace, NoWrapADayLaterLeavesElapsedOpen) {
  ProjectSnapshot p = fixture();
  p.shots = {{"a", shot(30, 30, moment(1, 9))}, {"b", shot(30, 30)}};
  // The day's window closed at 08:00 on 2 June, and b keeps the day from finishing by its
  // captures. The capture at 09:00 on 1 June is still counted.
  const ShootDayPace pace = pace_of(p, moment(2, 9));
  EXPECT_EQ(pace.state, PaceState::MissingWrap);
  EXPECT_EQ(pace.captured_shots, 1u);
  EXPECT_FALSE(pace.planned_minutes_elapsed || pace.actual_minutes_elapsed || pace.minutes_ahead);
}

TEST(ShootDayPace, FinishedRunsToTheLastCaptureOrTheWrap) {
  ProjectSnapshot p = fixture();
  p.call_sheets = {
      {"c1",
       CallSheet{.shoot_day_id = "d1", .version = 1, .meals = {{local(1, 11), local(1, 11, 30)}}}}};
  p.daily.actuals["d1"].meals = {{local(1, 9), local(1, 10)}};  // the call sheet's meals win
  // 12:00 at +02:00 written in UTC; the stored offsets are kept.
  p.shots = {{"a", shot(30, 60, moment(1, 10, 0, 2))}, {"b", shot(20, 40, moment(1, 10, 0, 0))}};
  // The clock stops at the last capture, not at the observation: 08:00 to 12:00 is 240 minutes,
  // less the half-hour meal 210. The recorded one-hour meal would have given 180.
  const ShootDayPace pace = pace_of(p, moment(1, 17));
  // No actual call is recorded, so its elapsed time is null. Both captures read 10:00, but the one
  // at +00:00 is two hours later and therefore the last.
  EXPECT_EQ(
      json::to_text(pace),
      R"({"shoot_day_id":"d1","observed_at":"2026-06-01 17:00:00.0 +02:00:00","state":"Finished",)"
      R"("planned_shots":2,"captured_shots":2,"total_planned_minutes":150,"completed_planned_minutes":150,)"
      R"("planned_minutes_elapsed":210,"actual_minutes_elapsed":null,"minutes_ahead":-60,)"
      R"("first_capture":"2026-06-01 10:00:00.0 +02:00:00","last_capture":"2026-06-01 10:00:00.0 +00:00:00"})");

  // A recorded wrap already passed ends the day with a shot still to do;
  // with no meals on the call sheet the recorded meals count.
  p.call_sheets.clear();
  // The third shot has no capture, so only the wrap can finish the day. Its 60 minutes raise the
  // plan, but the completed minutes stay at 150.
  p.shots.emplace_back("c", shot(30, 30));
  p.daily.actuals["d1"].call = local(1, 7);
  p.daily.actuals["d1"].wrap = local(1, 17);
  const ShootDayPace wrapped = pace_of(p, moment(1, 18));
  EXPECT_EQ(wrapped.state, PaceState::Finished);
  // From 08:00 to the wrap at 17:00 is 540 minutes, less the recorded hour 480; from the actual
  // call at 07:00 it is 600 - 60 = 540. The hour between wrap and observation is not counted.
  EXPECT_EQ(wrapped.planned_minutes_elapsed, 480);
  EXPECT_EQ(wrapped.actual_minutes_elapsed, 540);
  EXPECT_EQ(wrapped.minutes_ahead, 150 - 480);
}

}  // namespace
}  // namespace kelvo::reports
