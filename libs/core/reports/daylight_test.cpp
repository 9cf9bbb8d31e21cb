#include "core/reports/daylight.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

namespace kelvo::reports {
namespace {

Time at(std::uint32_t hour, std::uint32_t minute) {
  return *Time::from_hms_nano(hour, minute, 0, 0);
}
Date day(std::int32_t y, std::uint32_t m, std::uint32_t d) { return *Date::from_calendar(y, m, d); }
PrimitiveDateTime local(Date date, std::uint32_t hour, std::uint32_t minute) {
  return {date, at(hour, minute)};
}

std::vector<std::string> labels(const std::vector<ConditionLine>& lines) {
  std::vector<std::string> out;
  for (const auto& line : lines) out.push_back(line.first);
  return out;
}

TEST(TwelveHourTime, HourWithoutLeadingZero) {
  const struct {
    Time time;
    std::string text;
  } cases[] = {{at(0, 5), "12:05 AM"}, {at(13, 30), "1:30 PM"},  {at(12, 0), "12:00 PM"},
               {at(9, 7), "9:07 AM"},  {at(23, 59), "11:59 PM"}, {at(11, 59), "11:59 AM"}};
  for (const auto& c : cases) EXPECT_EQ(twelve_hour_time(c.time), c.text) << c.text;
}

TEST(SolarFields, SunlightGoldenHoursAndOffset) {
  const Date d = day(2026, 6, 1);
  const Date next = day(2026, 6, 2);
  const struct {
    std::string name;
    SolarDay sun;
    std::vector<ConditionLine> lines;
  } cases[] = {
      {"rise and set",
       {d,
        -420,
        sunlight::RiseAndSet{at(5, 12), at(20, 30)},
        {{local(d, 5, 40), local(d, 6, 25)}, {local(d, 19, 10), local(d, 20, 2)}}},
       {{"Sunrise", "5:12 AM"},
        {"Sunset", "8:30 PM"},
        {"Golden hour", "5:40 AM \u2013 6:25 AM \u00B7 7:10 PM \u2013 8:02 PM"},
        {"Solar times", "UTC-07:00"}}},
      {"polar night without golden hours",
       {d, 0, sunlight::PolarNight{}, {}},
       {{"Daylight", "Polar night"}, {"Solar times", "UTC+00:00"}}},
      {"polar day, band past midnight",
       {d, 330, sunlight::PolarDay{}, {{local(d, 23, 10), local(next, 0, 40)}}},
       {{"Daylight", "Polar day"},
        {"Golden hour", "11:10 PM \u2013 12:40 AM next day"},
        {"Solar times", "UTC+05:30"}}},
      {"negative offset below an hour",
       {d, -30, sunlight::PolarNight{}, {}},
       {{"Daylight", "Polar night"}, {"Solar times", "UTC-00:30"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(solar_fields(c.sun, twelve_hour_time), c.lines) << c.name;
}

Location place(std::optional<std::int16_t> offset) {
  Location l;
  l.lat = 34.05;
  l.lng = -118.25;
  l.utc_offset_minutes = offset;
  return l;
}

ProjectSnapshot project(json::Value notes, std::optional<CallSheetWeather> weather,
                        bool located = true) {
  ProjectSnapshot p;
  p.locations = {{"lot", place(-420)}, {"no-offset", place(std::nullopt)}};
  ShootDay shoot{.day_num = 1, .date = day(2026, 6, 1), .weather = std::move(notes)};
  if (located) shoot.location_id = "lot";
  p.shoot_days = {{"d1", shoot}};
  p.call_sheets = {
      {"old",
       CallSheet{
           .shoot_day_id = "d1", .version = 1, .weather = CallSheetWeather{.conditions = "Stale"}}},
      {"new", CallSheet{.shoot_day_id = "d1", .version = 2, .weather = std::move(weather)}}};
  return p;
}

TEST(ShootDaySolar, NeedsLocationWithPlaceAndOffset) {
  ProjectSnapshot p = project({}, std::nullopt);
  const auto sun = shoot_day_solar(p, "d1");
  ASSERT_TRUE(sun.has_value());
  EXPECT_EQ(sun->date, day(2026, 6, 1));
  EXPECT_EQ(sun->utc_offset_minutes, -420);
  EXPECT_TRUE(std::holds_alternative<sunlight::RiseAndSet>(sun->sunlight));

  EXPECT_FALSE(shoot_day_solar(p, "nope"));
  p.shoot_days[0].second.location_id = "no-offset";
  EXPECT_FALSE(shoot_day_solar(p, "d1"));
  p.shoot_days[0].second.location_id = "missing";
  EXPECT_FALSE(shoot_day_solar(p, "d1"));
  p.shoot_days[0].second.location_id.reset();
  EXPECT_FALSE(shoot_day_solar(p, "d1"));
  p.shoot_days[0].second.location_id = "lot";
  p.locations[0].second.lat = 91.0;
  EXPECT_FALSE(shoot_day_solar(p, "d1"));
}

json::Value notes(std::string_view text) { return *json::parse(text); }

TEST(CallSheetConditions, LinesInOrder) {
  const std::vector<std::string> sun = {"Sunrise", "Sunset", "Golden hour", "Solar times"};
  const struct {
    std::string name;
    json::Value notes;
    std::optional<CallSheetWeather> weather;
    bool located;
    std::vector<ConditionLine> lines;  // without the sun lines
    bool sun_lines;
  } cases[] = {
      {"full weather, notes sorted by key, dropped keys",
       notes(
           R"({"weather":"x","Wind_MPH":3,"sunrise":"6","Sunrise":"early","b_note":true,"a_note":1.5,"n":null,"o":{},"arr":[1]})"),
       CallSheetWeather{.conditions = "  Clear  ", .high_f = 72, .low_f = 55, .wind_mph = 8},
       true,
       {{"Sunrise", "early"},
        {"a note", "1.5"},
        {"b note", "true"},
        {"Weather", "High 72\u00B0F \u00B7 Low 55\u00B0F \u00B7 Clear"},
        {"Wind", "8 mph"}},
       true},
      {"only a low temperature",
       {},
       CallSheetWeather{.low_f = -3},
       false,
       {{"Weather", "Low -3\u00B0F"}},
       false},
      {"blank conditions leave the notes' weather",
       notes(R"({"weather":"Fog","wind_mph":12,"sunrise":"6:00"})"),
       CallSheetWeather{.conditions = " \t "},
       false,
       {{"sunrise", "6:00"}, {"weather", "Fog"}, {"wind mph", "12"}},
       false},
      {"wind without a weather line keeps the weather note",
       notes(R"({"WEATHER":"Fog","wind_mph":12})"),
       CallSheetWeather{.wind_mph = 0},
       false,
       {{"WEATHER", "Fog"}, {"Wind", "0 mph"}},
       false},
      {"no call-sheet weather, notes not an object",
       notes(R"(["a"])"),
       std::nullopt,
       false,
       {},
       false},
  };
  for (const auto& c : cases) {
    const auto lines =
        call_sheet_conditions(project(c.notes, c.weather, c.located), "d1", twelve_hour_time);
    ASSERT_EQ(lines.size(), c.lines.size() + (c.sun_lines ? sun.size() : 0)) << c.name;
    EXPECT_EQ(
        std::vector(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(c.lines.size())),
        c.lines)
        << c.name;
    if (c.sun_lines) {
      std::vector<ConditionLine> tail(lines.begin() + static_cast<std::ptrdiff_t>(c.lines.size()),
                                      lines.end());
      EXPECT_EQ(labels(tail), sun) << c.name;
      EXPECT_EQ(tail.back().second, "UTC-07:00") << c.name;
    }
  }
}

TEST(CallSheetConditions, UnknownDayIsEmpty) {
  EXPECT_TRUE(
      call_sheet_conditions(project({}, CallSheetWeather{.high_f = 1}), "d2", twelve_hour_time)
          .empty());
}

}  // namespace
}  // namespace kelvo::reports
