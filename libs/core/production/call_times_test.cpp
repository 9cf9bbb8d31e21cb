#include "core/production/call_times.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_message;
using json::testing::value_error;

struct Case {
  std::string_view text;
  std::string_view outcome;  // written text, or "error: " and the refusal
};

template <class T>
void check(const Case& c) {
  if (c.outcome.starts_with("error: ")) {
    const std::string_view error = c.outcome.substr(7);
    EXPECT_EQ(text_message<T>(c.text), error) << c.text;
    EXPECT_EQ(value_error<T>(c.text), error) << c.text;
  } else {
    EXPECT_EQ(round_trip<T>(c.text), c.outcome) << c.text;
  }
}

TEST(CallTimesJson, EveryTimeIsOptionalAndAlwaysWritten) {
  const Case cases[] = {
      {"{}", R"({"call":null,"wrap":null})"},
      {R"({"Call":"07:00:00.0","notes":"x","wrap":"19:30:00.25"})",
       R"({"call":null,"wrap":"19:30:00.25"})"},
      {"[null,null]", R"({"call":null,"wrap":null})"},
      {R"(["07:00:00.0"])", "error: invalid length 1, expected struct CallTimes with 2 elements"},
      {R"({"call":700})", "error: invalid type: integer `700`, expected a `Time`"},
      {"null", "error: invalid type: null, expected struct CallTimes"},
  };
  for (const Case& c : cases) check<CallTimes>(c);
  // A bare hour is no time of day; the refusal is the time reader's own.
  EXPECT_EQ(value_error<CallTimes>(R"({"call":"07"})"), to_string(parse_time("07").error()));
}

TEST(CastCallTimesJson, AbsentTimesAreWrittenAsNull) {
  const Case cases[] = {
      {"{}", R"({"call":null,"wrap":null,"pickup":null,"makeup":null,"on_set":null})"},
      {R"({"makeup":"06:15:00.0"})",
       R"({"call":null,"wrap":null,"pickup":null,"makeup":"06:15:00.0","on_set":null})"},
      {R"([null,null,null,null,null,null])",
       "error: invalid length 6, expected fewer elements in array"},
  };
  for (const Case& c : cases) {
    if (c.outcome.starts_with("error: ")) {
      EXPECT_EQ(value_error<CastCallTimes>(c.text), c.outcome.substr(7)) << c.text;
    } else {
      check<CastCallTimes>(c);
    }
  }
  EXPECT_NE(CastCallTimes{}, CastCallTimes{.wrap = Time{}});
}

TEST(CallSheetMealJson, BothEndsAreRequiredLocalDateTimes) {
  const Case cases[] = {
      {R"({"end":"2025-03-15 00:30:00.0","start":"2025-03-14 23:45:00.0"})",
       R"({"start":"2025-03-14 23:45:00.0","end":"2025-03-15 00:30:00.0"})"},
      {"{}", "error: missing field `start`"},
      {R"({"start":"2025-03-14 12:00:00.0"})", "error: missing field `end`"},
      {R"({"start":null,"end":"2025-03-14 12:00:00.0"})",
       "error: invalid type: null, expected a `PrimitiveDateTime`"},
      {R"(["2025-03-14 12:00:00.0"])",
       "error: invalid length 1, expected struct CallSheetMeal with 2 elements"},
  };
  for (const Case& c : cases) check<CallSheetMeal>(c);
}

TEST(CallSheetWeatherJson, TemperaturesAreSixteenBitIntegers) {
  const Case cases[] = {
      {R"({"conditions":"","high_f":-40,"low_f":-40})",
       R"({"conditions":"","high_f":-40,"low_f":-40,"wind_mph":null})"},
      {R"(["Sunny",72,55,65535])",
       R"({"conditions":"Sunny","high_f":72,"low_f":55,"wind_mph":65535})"},
      {"{}", "error: missing field `conditions`"},
      {R"({"conditions":null})", "error: invalid type: null, expected a string"},
      {R"({"conditions":"","high_f":40000})",
       "error: invalid value: integer `40000`, expected i16"},
      {R"({"conditions":"","high_f":72.5})",
       "error: invalid type: floating point `72.5`, expected i16"},
      {R"({"conditions":"","wind_mph":-1})", "error: invalid value: integer `-1`, expected u16"},
      {R"(["Sunny",72,55])",
       "error: invalid length 3, expected struct CallSheetWeather with 4 elements"},
  };
  for (const Case& c : cases) check<CallSheetWeather>(c);
  EXPECT_NE(CallSheetWeather{.conditions = "Sunny"}, CallSheetWeather{.conditions = "sunny"});
}

}  // namespace
}  // namespace kelvo
