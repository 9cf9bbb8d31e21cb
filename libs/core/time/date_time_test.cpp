#include "core/time/date_time.hpp"

#include "core/json/json.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace kelvo {
namespace {

Date date(std::int32_t year, std::uint32_t month, std::uint32_t day) {
  const auto made = Date::from_calendar(year, month, day);
  EXPECT_TRUE(made) << year << "-" << month << "-" << day;
  return made.value_or(Date{});
}

Time time(std::uint32_t hour, std::uint32_t minute, std::uint32_t second,
          std::uint32_t nanosecond = 0) {
  const auto made = Time::from_hms_nano(hour, minute, second, nanosecond);
  EXPECT_TRUE(made) << hour << ":" << minute << ":" << second << "." << nanosecond;
  return made.value_or(Time{});
}

UtcOffset offset(std::int32_t hours, std::int32_t minutes = 0, std::int32_t seconds = 0) {
  const auto made = UtcOffset::from_hms(hours, minutes, seconds);
  EXPECT_TRUE(made) << hours << ":" << minutes << ":" << seconds;
  return made.value_or(UtcOffset{});
}

// What reading `json` as T gives: the JSON written back, or the error.
template <class T>
std::string outcome(std::string_view json) {
  const auto read = json::from_text<T>(json);
  return read ? json::to_text(*read) : json::to_string(read.error());
}

struct Case {
  std::string_view json;
  std::string_view outcome;
};

template <class T>
void expect_outcomes(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(outcome<T>(c.json), c.outcome) << c.json;
}

TEST(DateTimeText, WritesFixedWidthsAndTheShortestFraction) {
  const std::pair<std::string, std::string_view> cases[] = {
      {text_form(date(2025, 3, 14)), "2025-03-14"},
      {text_form(date(812, 1, 1)), "0812-01-01"},
      {text_form(date(-44, 3, 15)), "-0044-03-15"},
      {text_form(date(0, 1, 1)), "0000-01-01"},
      {text_form(Date{}), "1970-01-01"},
      {text_form(time(7, 0, 0)), "07:00:00.0"},
      {text_form(time(18, 45, 30, 250'000'000)), "18:45:30.25"},
      {text_form(time(0, 0, 0, 123'000'000)), "00:00:00.123"},
      {text_form(time(0, 0, 0, 1)), "00:00:00.000000001"},
      {text_form(time(23, 59, 59, 999'999'999)), "23:59:59.999999999"},
      {text_form(PrimitiveDateTime{.date = date(2025, 3, 14), .time = time(7, 30, 0)}),
       "2025-03-14 07:30:00.0"},
      {text_form(OffsetDateTime{
           .date = date(2025, 3, 14), .time = time(9, 41, 7, 250'000'000), .offset = offset(1)}),
       "2025-03-14 09:41:07.25 +01:00:00"},
      {text_form(
           OffsetDateTime{.date = date(2025, 11, 2), .time = time(18, 5, 0), .offset = offset(-5)}),
       "2025-11-02 18:05:00.0 -05:00:00"},
      {text_form(OffsetDateTime{}), "1970-01-01 00:00:00.0 +00:00:00"},
      {text_form(OffsetDateTime{.offset = offset(0, -30)}), "1970-01-01 00:00:00.0 -00:30:00"},
      {text_form(OffsetDateTime{.offset = offset(-25, -59, -59)}),
       "1970-01-01 00:00:00.0 -25:59:59"},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(DateTimeText, FactoriesRefuseTheFirstComponentOutOfRange) {
  const std::pair<std::string, std::string_view> cases[] = {
      {to_string(Date::from_calendar(2025, 2, 29).error()),
       "day must be in the range 1..=28, given values of other parameters"},
      {to_string(Date::from_calendar(2025, 4, 31).error()),
       "day must be in the range 1..=30, given values of other parameters"},
      {to_string(Date::from_calendar(10000, 13, 1).error()),
       "year must be in the range -9999..=9999"},
      {to_string(Date::from_calendar(2025, 13, 1).error()), "month must be in the range 1..=12"},
      {to_string(Date::from_ordinal(2025, 366).error()),
       "ordinal must be in the range 1..=365, given values of other parameters"},
      {to_string(Time::from_hms_nano(24, 0, 0, 0).error()), "hour must be in the range 0..=23"},
      {to_string(Time::from_hms_nano(23, 59, 60, 0).error()), "second must be in the range 0..=59"},
      {to_string(Time::from_hms_nano(0, 0, 0, 1'000'000'000).error()),
       "nanosecond must be in the range 0..=999999999"},
      {to_string(UtcOffset::from_hms(-26, 0, 0).error()),
       "offset hour must be in the range -25..=25"},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(message, expected);
  EXPECT_EQ(Date::from_calendar(2024, 2, 29), Date::from_ordinal(2024, 60));
  EXPECT_EQ(Date::from_calendar(2024, 12, 31), Date::from_ordinal(2024, 366));
}

TEST(DateTimeText, ParseErrorsNameTheFaultOnly) {
  const std::pair<std::string, std::string_view> cases[] = {
      {to_string(parse_date("2025-3-14").error()), "the 'month' component could not be parsed"},
      {to_string(parse_time("07:30").error()), "a character literal was not valid"},
      {to_string(parse_primitive_date_time("2025-03-14 07:30:00.0 ").error()),
       "unexpected trailing characters; the end of input was expected"},
      {to_string(parse_offset_date_time("2025-03-14 07:30:00.0 +01:00:6").error()),
       "the 'offset second' component could not be parsed"},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(message, expected);
  EXPECT_EQ(parse_date("+2025-03-14"), date(2025, 3, 14));
}

TEST(DateJson, ReadsTheTextWithItsAllowances) {
  expect_outcomes<Date>({
      {R"("2025-03-14")", R"("2025-03-14")"},
      {R"("+2025-03-14")", R"("2025-03-14")"},
      {R"("-0044-03-15")", R"("-0044-03-15")"},
      {R"("-0000-01-01")", R"("0000-01-01")"},
      {R"("0812-01-01")", R"("0812-01-01")"},
      {R"("2024-02-29")", R"("2024-02-29")"},
      {R"("9999-12-31")", R"("9999-12-31")"},
  });
}

TEST(DateJson, RefusesTextOutsideTheForm) {
  constexpr std::string_view year = "the 'year' component could not be parsed";
  constexpr std::string_view month = "the 'month' component could not be parsed";
  constexpr std::string_view day = "the 'day' component could not be parsed";
  constexpr std::string_view literal = "a character literal was not valid";
  constexpr std::string_view trailing =
      "unexpected trailing characters; the end of input was expected";
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"2025-02-29", "day must be in the range 1..=28, given values of other parameters"},
      {"2025-04-31", "day must be in the range 1..=30, given values of other parameters"},
      {"812-01-01", year},
      {"2025-4-01", month},
      {" 2025-03-14", year},
      {"++2025-03-14", year},
      {"10000-01-01", literal},
      {"2025-13-01", month},
      {"2025-00-01", month},
      {"2025-03-00", day},
      {"2025-03-32", day},
      {"2025/03/14", literal},
      {"2025-03", literal},
      {"", year},
      {"2025-03-14 ", trailing},
      {"2025-03-14T07:30:00.0", trailing},
      {"2025-02-30x", trailing},  // trailing characters before the impossible day
  };
  for (const auto& [text, message] : cases) {
    const std::string json = "\"" + std::string(text) + "\"";
    const std::string place = " at line 1 column " + std::to_string(json.size());
    EXPECT_EQ(outcome<Date>(json), std::string(message) + place) << json;
  }
}

TEST(DateJson, ReadsYearAndDayOfYearArrays) {
  expect_outcomes<Date>({
      {"[2025,73]", R"("2025-03-14")"},
      {" [ 2024 , 366 ] ", R"("2024-12-31")"},
      {"[-9999,1]", R"("-9999-01-01")"},
      {"[2025,366]",
       "invalid value: integer `366`, expected a value in the range 1..=365 at line 1 column 10"},
      {"[2025,0]",
       "invalid value: integer `0`, expected a value in the range 1..=366 at line 1 column 8"},
      {"[10000,1]",
       "invalid value: integer `10000`, expected a value in the range -9999..=9999 at line 1 "
       "column 9"},
      {"[2025,70000]", "invalid value: integer `70000`, expected u16 at line 1 column 11"},
      {"[2025,-1]", "invalid value: integer `-1`, expected u16 at line 1 column 8"},
      {"[2025,1.0]", "invalid type: floating point `1.0`, expected u16 at line 1 column 9"},
      {R"([2025,"1"])", "invalid type: string \"1\", expected u16 at line 1 column 9"},
      {"[2025,null]", "invalid type: null, expected u16 at line 1 column 10"},
      {"[2025]", "expected day of year at line 1 column 6"},
      {"[]", "expected year at line 1 column 2"},
      {"[2025,1,1]", "trailing characters at line 1 column 9"},
  });
}

TEST(DateJson, RefusesOtherKindsAsTheType) {
  expect_outcomes<Date>({
      {"20250314", "invalid type: integer `20250314`, expected a `Date` at line 1 column 8"},
      {"null", "invalid type: null, expected a `Date` at line 1 column 4"},
      {"true", "invalid type: boolean `true`, expected a `Date` at line 1 column 4"},
      {R"({"year":2025})", "invalid type: map, expected a `Date` at line 1 column 1"},
  });
  expect_outcomes<Time>(
      {{"7.5", "invalid type: floating point `7.5`, expected a `Time` at line 1 column 3"}});
  expect_outcomes<PrimitiveDateTime>(
      {{"0", "invalid type: integer `0`, expected a `PrimitiveDateTime` at line 1 column 1"}});
  expect_outcomes<OffsetDateTime>(
      {{"false",
        "invalid type: boolean `false`, expected an `OffsetDateTime` at line 1 column 5"}});
}

TEST(TimeJson, ReadsTheFractionAndRefusesShortenedForms) {
  expect_outcomes<Time>({
      {R"("07:30:00.0")", R"("07:30:00.0")"},
      {R"("07:00:00.000")", R"("07:00:00.0")"},
      {R"("18:45:30.25")", R"("18:45:30.25")"},
      {R"("12:00:00.1234567899")", R"("12:00:00.123456789")"},  // cut, not rounded
      {R"("12:00:00.0000000019")", R"("12:00:00.000000001")"},
      {R"("23:59:59.999999999")", R"("23:59:59.999999999")"},
      {R"("07:00:00")", "a character literal was not valid at line 1 column 10"},
      {R"("07:00")", "a character literal was not valid at line 1 column 7"},
      {R"("07:00:00.")", "the 'subsecond' component could not be parsed at line 1 column 11"},
      {R"("07:00:00,0")", "a character literal was not valid at line 1 column 12"},
      {R"("24:00:00.0")", "the 'hour' component could not be parsed at line 1 column 12"},
      {R"("23:60:00.0")", "the 'minute' component could not be parsed at line 1 column 12"},
      {R"("23:59:60.0")", "the 'second' component could not be parsed at line 1 column 12"},
      {R"("7:30:00.0")", "the 'hour' component could not be parsed at line 1 column 11"},
      {R"(" 07:30:00.0")", "the 'hour' component could not be parsed at line 1 column 13"},
      {R"("07:30:00.0Z")",
       "unexpected trailing characters; the end of input was expected at line 1 column 13"},
  });
}

TEST(TimeJson, ReadsHourMinuteSecondNanosecondArrays) {
  expect_outcomes<Time>({
      {"[7,30,0,0]", R"("07:30:00.0")"},
      {"[23,59,59,999999999]", R"("23:59:59.999999999")"},
      {"[24,0,0,0]",
       "invalid value: integer `24`, expected a value in the range 0..=23 at line 1 column 10"},
      {"[0,0,60,0]",
       "invalid value: integer `60`, expected a value in the range 0..=59 at line 1 column 10"},
      {"[0,0,0,1000000000]",
       "invalid value: integer `1000000000`, expected a value in the range 0..=999999999 at line 1 "
       "column 18"},
      {"[300,0,0,0]", "invalid value: integer `300`, expected u8 at line 1 column 4"},
      {"[-1,0,0,0]", "invalid value: integer `-1`, expected u8 at line 1 column 3"},
      {"[7,30,0]", "expected nanosecond at line 1 column 8"},
      {"[7,30]", "expected second at line 1 column 6"},
      {"[7]", "expected minute at line 1 column 3"},
      {"[]", "expected hour at line 1 column 2"},
      {"[7,30,0,0,0]", "trailing characters at line 1 column 11"},
  });
}

TEST(PrimitiveDateTimeJson, ReadsDateSpaceTime) {
  expect_outcomes<PrimitiveDateTime>({
      {R"("2025-03-14 07:30:00.0")", R"("2025-03-14 07:30:00.0")"},
      {R"("+2025-03-14 07:30:00.50")", R"("2025-03-14 07:30:00.5")"},
      {R"("2025-03-14T07:30:00.0")", "a character literal was not valid at line 1 column 23"},
      {R"("2025-03-14  07:30:00.0")",
       "the 'hour' component could not be parsed at line 1 column 24"},
      {R"("2025-03-14 07:30:00")", "a character literal was not valid at line 1 column 21"},
      {R"("2025-03-14")", "a character literal was not valid at line 1 column 12"},
      {R"("2025-02-29 07:30:00.0")",
       "day must be in the range 1..=28, given values of other parameters at line 1 column 23"},
      {"[2025,73,7,30,0,0]", R"("2025-03-14 07:30:00.0")"},
      {"[2025,366,24,0,0,0]",  // the date is checked before the time
       "invalid value: integer `366`, expected a value in the range 1..=365 at line 1 column 19"},
      {"[2025,1,24,0,0,0]",
       "invalid value: integer `24`, expected a value in the range 0..=23 at line 1 column 17"},
      {"[2025,1,7,30,0]", "expected nanosecond at line 1 column 15"},
      {"[2025,1,7]", "expected minute at line 1 column 10"},
  });
}

TEST(OffsetDateTimeJson, ReadsTheSignedOffset) {
  expect_outcomes<OffsetDateTime>({
      {R"("2025-03-14 09:41:07.25 +01:00:00")", R"("2025-03-14 09:41:07.25 +01:00:00")"},
      {R"("2025-11-02 18:05:00.0 -05:00:00")", R"("2025-11-02 18:05:00.0 -05:00:00")"},
      {R"("2025-03-14 09:41:07.0 -00:30:00")", R"("2025-03-14 09:41:07.0 -00:30:00")"},
      {R"("2025-03-14 09:41:07.0 -00:00:00")", R"("2025-03-14 09:41:07.0 +00:00:00")"},
      {R"("2025-03-14 09:41:07.0 +25:59:59")", R"("2025-03-14 09:41:07.0 +25:59:59")"},
      {R"("2025-03-14 09:41:07.0 +26:00:00")",
       "the 'offset hour' component could not be parsed at line 1 column 33"},
      {R"("2025-03-14 09:41:07.0 +01:60:00")",
       "the 'offset minute' component could not be parsed at line 1 column 33"},
      {R"("2025-03-14 09:41:07.0 +01:00:60")",
       "the 'offset second' component could not be parsed at line 1 column 33"},
      {R"("2025-03-14 09:41:07.0 01:00:00")",
       "the 'offset hour' component could not be parsed at line 1 column 32"},
      {R"("2025-03-14 09:41:07.0 Z")",
       "the 'offset hour' component could not be parsed at line 1 column 25"},
      {R"("2025-03-14 09:41:07.0Z")", "a character literal was not valid at line 1 column 24"},
      {R"("2025-03-14 09:41:07.0 +01:00")",
       "a character literal was not valid at line 1 column 30"},
      {R"("2025-03-14 09:41:07.0 +0100:00")",
       "a character literal was not valid at line 1 column 32"},
      {R"("2025-03-14 09:41:07 +01:00:00")",
       "a character literal was not valid at line 1 column 31"},
      {R"("2025-02-29 09:41:07.0 +01:00:00")",
       "day must be in the range 1..=28, given values of other parameters at line 1 column 33"},
  });
}

TEST(OffsetDateTimeJson, ArrayOffsetPartsTakeOneSign) {
  expect_outcomes<OffsetDateTime>({
      {"[2025,73,9,41,7,250000000,1,0,0]", R"("2025-03-14 09:41:07.25 +01:00:00")"},
      {"[2025,1,0,0,0,0,-1,30,15]", R"("2025-01-01 00:00:00.0 -01:30:15")"},
      {"[2025,1,0,0,0,0,1,-30,-15]", R"("2025-01-01 00:00:00.0 +01:30:15")"},
      {"[2025,1,0,0,0,0,0,-30,15]", R"("2025-01-01 00:00:00.0 -00:30:15")"},
      {"[2025,1,0,0,0,0,0,30,-15]", R"("2025-01-01 00:00:00.0 +00:30:15")"},
      {"[2025,1,0,0,0,0,0,0,-15]", R"("2025-01-01 00:00:00.0 -00:00:15")"},
      {"[2025,1,0,0,0,0,-25,-59,-59]", R"("2025-01-01 00:00:00.0 -25:59:59")"},
      {"[2025,1,0,0,0,0,26,0,0]",
       "invalid value: integer `26`, expected a value in the range -25..=25 at line 1 column 23"},
      {"[2025,1,0,0,0,0,0,-60,0]",
       "invalid value: integer `-60`, expected a value in the range -59..=59 at line 1 column 24"},
      {"[2025,1,0,0,0,0,200,0,0]", "invalid value: integer `200`, expected i8 at line 1 column 19"},
      {"[2025,1,0,0,0,0,1,0]", "expected offset seconds at line 1 column 20"},
      {"[2025,1,0,0,0,0,1]", "expected offset minutes at line 1 column 18"},
      {"[2025,366,0,0,0,0]",
       "expected offset hours at line 1 column 18"},  // all numbers before any check
      {"[2025,1,0,0,0,0,1,0,0,0]", "trailing characters at line 1 column 23"},
  });
}

TEST(OffsetDateTimeValue, ComparesAsInstants) {
  const OffsetDateTime at_nine_in_london{.date = date(2025, 3, 14),
                                         .time = time(8, 41, 7, 250'000'000)};
  const OffsetDateTime same_in_paris{
      .date = date(2025, 3, 14), .time = time(9, 41, 7, 250'000'000), .offset = offset(1)};
  const OffsetDateTime same_in_new_york{
      .date = date(2025, 3, 14), .time = time(3, 41, 7, 250'000'000), .offset = offset(-5)};
  const OffsetDateTime across_midnight{
      .date = date(2025, 3, 13), .time = time(23, 11, 7, 250'000'000), .offset = offset(-9, -30)};
  EXPECT_EQ(at_nine_in_london, same_in_paris);
  EXPECT_EQ(same_in_paris, same_in_new_york);
  EXPECT_EQ(same_in_paris, across_midnight);

  const OffsetDateTime one_nanosecond_later{
      .date = date(2025, 3, 14), .time = time(9, 41, 7, 250'000'001), .offset = offset(1)};
  const OffsetDateTime earlier_clock_later_moment{
      .date = date(2025, 3, 14), .time = time(8, 0, 0), .offset = offset(-1)};
  EXPECT_NE(same_in_paris, one_nanosecond_later);
  EXPECT_LT(same_in_paris, one_nanosecond_later);
  EXPECT_GT(earlier_clock_later_moment, same_in_paris);
  EXPECT_LT(OffsetDateTime{.date = date(-9999, 1, 1)}, OffsetDateTime{});
}

TEST(OffsetDateTimeValue, InstantCountsFromTheUnixEpochInUtc) {
  struct InstantCase {
    OffsetDateTime value;
    std::int64_t seconds;
    std::uint32_t nanosecond;
  };
  const InstantCase cases[] = {
      {OffsetDateTime{}, 0, 0},
      {OffsetDateTime{.time = time(1, 0, 0, 5), .offset = offset(1)}, 0, 5},
      {OffsetDateTime{.date = date(1969, 12, 31), .time = time(23, 59, 59)}, -1, 0},
      {OffsetDateTime{.date = date(2025, 3, 14), .time = time(9, 41, 7), .offset = offset(1)},
       1'741'941'667, 0},
      {OffsetDateTime{
           .date = date(9999, 12, 31), .time = time(23, 59, 59), .offset = offset(-25, -59, -59)},
       253'402'394'398, 0},
  };
  for (const InstantCase& c : cases) {
    const UtcInstant moment = instant(c.value);
    EXPECT_EQ(moment.seconds.time_since_epoch().count(), c.seconds) << text_form(c.value);
    EXPECT_EQ(moment.nanosecond, c.nanosecond) << text_form(c.value);
  }
}

struct Call {
  Date date = {};
  std::optional<Time> general_call = {};
  std::optional<OffsetDateTime> captured = {};
  friend bool operator==(const Call&, const Call&) = default;
};

}  // namespace

template <>
struct json::Describe<Call> {
  static constexpr std::string_view name = "Call";
  static constexpr std::string_view module = "kelvo_core::test";
  static constexpr auto fields = std::tuple{
      field("date", &Call::date),
      field("general_call", &Call::general_call),
      field("captured", &Call::captured),
  };
};

namespace {

TEST(DateTimeRecordFields, TravelAsStringsInTextAndValueForms) {
  const Call call{.date = date(2025, 3, 14), .general_call = time(7, 0, 0)};
  const std::string text = json::to_text(call);
  EXPECT_EQ(text, R"({"date":"2025-03-14","general_call":"07:00:00.0","captured":null})");
  EXPECT_EQ(json::from_text<Call>(text), call);

  const json::Value tree = json::to_value(call);
  ASSERT_NE(tree.find("date"), nullptr);
  EXPECT_EQ(*tree.find("date"), json::Value("2025-03-14"));
  EXPECT_EQ(json::from_value<Call>(tree), call);

  expect_outcomes<Call>({
      {R"({"date":"2025-02-29","general_call":null,"captured":null})",
       "day must be in the range 1..=28, given values of other parameters at line 1 column 20"},
      {R"({"date":[2025,73],"general_call":[7,0,0,0],"captured":null})",
       R"({"date":"2025-03-14","general_call":"07:00:00.0","captured":null})"},
      {R"({"date":null,"general_call":null,"captured":null})",
       "invalid type: null, expected a `Date` at line 1 column 12"},
  });
  const struct {
    std::string_view json;
    std::string_view error;
  } value_cases[] = {
      {R"({"date":"2025-02-29","general_call":null,"captured":null})",
       "day must be in the range 1..=28, given values of other parameters"},
      {R"({"date":[2025,73,1],"general_call":null,"captured":null})",
       "invalid length 3, expected fewer elements in array"},
      {R"({"date":[2025],"general_call":null,"captured":null})", "expected day of year"},
  };
  for (const auto& c : value_cases) {
    const auto parsed = json::parse(c.json);
    ASSERT_TRUE(parsed) << c.json;
    const auto read = json::from_value<Call>(*parsed);
    EXPECT_EQ(read ? "read without error" : json::to_string(read.error()), c.error) << c.json;
  }
}

TEST(DateTimeInterfaceTypes, AreTextWrittenInPlace) {
  json::TypeRegistry types;
  const std::tuple<json::TypeExpr, std::string_view> uses[] = {
      {types.add<Date>(), "Date"},
      {types.add<Time>(), "Time"},
      {types.add<PrimitiveDateTime>(), "PrimitiveDateTime"},
      {types.add<OffsetDateTime>(), "OffsetDateTime"},
  };
  for (const auto& [use, name] : uses) {
    EXPECT_EQ(use, json::named_type(name));
    const json::TypeDef* definition = types.find(name);
    ASSERT_NE(definition, nullptr) << name;
    EXPECT_EQ(definition->shape, json::TypeDef::Shape::Alias) << name;
    EXPECT_EQ(definition->alias, json::string_type()) << name;
    EXPECT_TRUE(definition->inline_at_use) << name;
  }
  EXPECT_EQ(types.add<std::optional<Time>>(), json::nullable(json::named_type("Time")));
  EXPECT_EQ(types.definitions().size(), 4u);
}

}  // namespace
}  // namespace kelvo
