#include "core/model/shoot_day.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

TEST(ShootDayJson, UnitIsLeftOutOnlyWhenMain) {
  struct Case {
    std::string_view json;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"({"day_num":1,"date":"2025-03-14","weather":null,"notes":[1]})",
       R"({"day_num":1,"date":"2025-03-14","general_call":null,"est_wrap":null,"location_id":null,"weather":null})"},
      {R"({"day_num":2,"date":"2025-03-15","general_call":"07:00:00.0","est_wrap":"19:30:00.5","location_id":"l1","weather":{"sky":"rain","high":12},"unit":"Second"})",
       R"({"day_num":2,"date":"2025-03-15","general_call":"07:00:00.0","est_wrap":"19:30:00.5","location_id":"l1","weather":{"high":12,"sky":"rain"},"unit":"Second"})"},
      {R"({"day_num":3,"date":"2025-03-16","weather":1,"unit":"Main"})",
       R"({"day_num":3,"date":"2025-03-16","general_call":null,"est_wrap":null,"location_id":null,"weather":1})"},
      {R"([4,"2025-03-17",null,null,null,null])",
       R"({"day_num":4,"date":"2025-03-17","general_call":null,"est_wrap":null,"location_id":null,"weather":null})"},
      {R"({"day_num":1,"date":"2025-03-14"})",
       "error: missing field `weather` at line 1 column 33"},
      {R"({"day_num":1,"date":"2025-03-14","weather":null,"unit":null})",
       "error: invalid type: null, expected a string at line 1 column 59"},
      {R"({"day_num":1,"date":"2025-02-29","weather":null})",
       "error: day must be in the range 1..=28, given values of other parameters at line 1 column "
       "32"},
      {R"([4,"2025-03-17",null,null,null])",
       "error: invalid length 5, expected struct ShootDay with 7 elements at line 1 column 31"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<ShootDay>(c.json), c.outcome) << c.json;
  EXPECT_EQ(value_error<ShootDay>(R"([4,"2025-03-17",null,null,null,null,"Main",0])"),
            "invalid length 8, expected fewer elements in array");
}

TEST(ShootDayEquality, WeatherComparesAsJson) {
  const auto a = json::from_text<ShootDay>(R"([1,"2025-03-14",null,null,null,{"a":1,"b":2}])");
  const auto b = json::from_text<ShootDay>(R"([1,"2025-03-14",null,null,null,{"b":2,"a":1}])");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
}

}  // namespace
}  // namespace kelvo
