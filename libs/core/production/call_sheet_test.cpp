#include "core/production/call_sheet.hpp"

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

constexpr std::string_view required =
    R"("shoot_day_id":"d1","version":1,"department_notes":{},"meals":[],"cast_calls":{},"crew_calls":{})";

std::string sheet(std::string_view extra = {}) {
  std::string text = "{" + std::string(required);
  if (!extra.empty()) text += "," + std::string(extra);
  return text + "}";
}

// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

TEST(CallSheetJson, WritesNineKeysAlwaysAndTheRestWhenSet) {
  struct Case {
    std::string text;
    std::string_view written;
  };
  const Case cases[] = {
      {sheet(),
       R"({"shoot_day_id":"d1","version":1,"department_notes":{},"weather":null,"background":"",)"
       R"("safety_note":"","meals":[],"cast_calls":{},"crew_calls":{}})"},
      {sheet(
           R"("weather":null,"second_location_id":null,"first_shot":null,"background_calls":{},"notes":"x")"),
       R"({"shoot_day_id":"d1","version":1,"department_notes":{},"weather":null,"background":"",)"
       R"("safety_note":"","meals":[],"cast_calls":{},"crew_calls":{}})"},
      {replaced(
           replaced(
               sheet(
                   R"("cast_calls":{"c9":{"call":"07:00:00.0"},"c10":{},"c9":{"wrap":"18:00:00.0"}},)"
                   R"("background_calls":{"bg":{"on_set":"08:00:00.0"}},"second_location_id":"L2",)"
                   R"("first_shot":"08:30:00.5","department_notes":{"Props":"Rain hats","Camera":"B cam"},)"
                   R"("weather":{"conditions":"Rain","high_f":60,"low_f":50,"wind_mph":12})"),
               R"("department_notes":{},)", ""),
           R"("cast_calls":{},)", ""),
       R"({"shoot_day_id":"d1","version":1,"department_notes":{"Camera":"B cam","Props":"Rain hats"},)"
       R"("weather":{"conditions":"Rain","high_f":60,"low_f":50,"wind_mph":12},"background":"",)"
       R"("safety_note":"","meals":[],)"
       R"("cast_calls":{"c10":{"call":null,"wrap":null,"pickup":null,"makeup":null,"on_set":null},)"
       R"("c9":{"call":null,"wrap":"18:00:00.0","pickup":null,"makeup":null,"on_set":null}},)"
       R"("crew_calls":{},)"
       R"("background_calls":{"bg":{"call":null,"wrap":null,"pickup":null,"makeup":null,"on_set":"08:00:00.0"}},)"
       R"("second_location_id":"L2","first_shot":"08:30:00.5"})"},
      {R"(["d1",0,{},null,"","",[],{},{"p1":{}}])",
       R"({"shoot_day_id":"d1","version":0,"department_notes":{},"weather":null,"background":"",)"
       R"("safety_note":"","meals":[],"cast_calls":{},"crew_calls":{"p1":{"call":null,"wrap":null}}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<CallSheet>(c.text), c.written) << c.text;
}

TEST(CallSheetJson, RefusesWhatNoCallSheetHolds) {
  struct Case {
    std::string text;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"shoot_day_id":"d1","version":1,"department_notes":{},"cast_calls":{},"crew_calls":{}})",
       "missing field `meals`"},
      {R"({"version":1})", "missing field `shoot_day_id`"},
      {sheet(R"("background":null)"), "invalid type: null, expected a string"},
      {sheet(R"("background_calls":null)"), "invalid type: null, expected a map"},
      {replaced(sheet(), R"("version":1)", R"("version":-1)"),
       "invalid value: integer `-1`, expected u32"},
      {replaced(sheet(), R"("version":1)", R"("version":1.5)"),
       "invalid type: floating point `1.5`, expected u32"},
      {"[]", "invalid length 0, expected struct CallSheet with 12 elements"},
      {R"(["d1",1])", "invalid length 2, expected struct CallSheet with 12 elements"},
      {R"(["d1",1,{}])", "invalid length 6, expected struct CallSheet with 12 elements"},
      {R"(["d1",1,{},null,"",""])", "invalid length 6, expected struct CallSheet with 12 elements"},
      {R"(["d1",1,{},null,"","",[],{}])",
       "invalid length 8, expected struct CallSheet with 12 elements"},
      {R"("d1")", "invalid type: string \"d1\", expected struct CallSheet"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_message<CallSheet>(c.text), c.error) << c.text;
    EXPECT_EQ(value_error<CallSheet>(c.text), c.error) << c.text;
  }
  EXPECT_EQ(text_message<CallSheet>(sheet(R"("version":2)")), "duplicate field `version`");
  EXPECT_EQ(value_error<CallSheet>(R"(["d1",1,{},null,"","",[],{},{},{},null,null,1])"),
            "invalid length 13, expected fewer elements in array");
}

TEST(CallSheetEquality, MealOrderAndFirstShotCountMapOrderDoesNot) {
  const auto read = [](std::string_view meals, std::string_view crew_calls,
                       std::string_view extra = {}) {
    std::string text =
        R"({"shoot_day_id":"d1","version":1,"department_notes":{},"cast_calls":{},"meals":)";
    text += std::string(meals) + R"(,"crew_calls":)" + std::string(crew_calls);
    if (!extra.empty()) text += "," + std::string(extra);
    text += "}";
    const auto read = json::from_text<CallSheet>(text);
    EXPECT_TRUE(read) << text;
    return read.value_or(CallSheet{});
  };
  constexpr std::string_view lunch =
      R"({"start":"2025-03-14 12:00:00.0","end":"2025-03-14 13:00:00.0"})";
  constexpr std::string_view supper =
      R"({"start":"2025-03-14 18:00:00.0","end":"2025-03-14 18:30:00.0"})";
  EXPECT_NE(read("[" + std::string(lunch) + "," + std::string(supper) + "]", "{}"),
            read("[" + std::string(supper) + "," + std::string(lunch) + "]", "{}"));
  EXPECT_NE(read("[]", "{}", R"("first_shot":"07:00:00.0")"),
            read("[]", "{}", R"("first_shot":"07:00:01.0")"));
  EXPECT_EQ(read("[]", R"({"a":{},"b":{}})"), read("[]", R"({"b":{},"a":{}})"));
  EXPECT_NE(read("[]", "{}", R"("second_location_id":"")"), read("[]", "{}"));
}

}  // namespace
}  // namespace kelvo
