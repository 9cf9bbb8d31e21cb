#include "core/production/location.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_message;
using json::testing::value_error;

constexpr std::string_view minimal_written =
    R"({"name":"Mill","address":"1 Rd","lat":null,"lng":null,"parking_notes":"","basecamp":"",)"
    R"("hospital_name":null,"hospital_address":null,"hospital_phone":null,"hospital_hours":null,)"
    R"("hospital_drive_minutes":null,"utc_offset_minutes":null,"permit_notes":"","scout_asset_ids":[]})";

TEST(LocationJson, WritesAllFourteenKeys) {
  struct Case {
    std::string_view text;
    std::string_view written;
  };
  const Case cases[] = {
      {R"({"name":"Mill","address":"1 Rd","parking_notes":"","basecamp":"","permit_notes":""})",
       minimal_written},
      {R"({"notes":[1],"Name":"x","lat":null,"name":"Mill","address":"1 Rd","parking_notes":"",)"
       R"("basecamp":"","permit_notes":""})",
       minimal_written},
      {R"(["Mill","1 Rd",null,null,"","",null,null,null,""])",
       "error: invalid length 12, expected struct Location with 14 elements at line 1 column 49"},
      {R"({"name":"Mill","address":"","lat":90,"lng":-180.5,"parking_notes":"P","basecamp":"B",)"
       R"("hospital_name":"","hospital_address":"A","hospital_phone":"5","hospital_hours":"24h",)"
       R"("hospital_drive_minutes":12,"utc_offset_minutes":1440,"permit_notes":"p",)"
       R"("scout_asset_ids":["b","a"]})",
       R"({"name":"Mill","address":"","lat":90.0,"lng":-180.5,"parking_notes":"P","basecamp":"B",)"
       R"("hospital_name":"","hospital_address":"A","hospital_phone":"5","hospital_hours":"24h",)"
       R"("hospital_drive_minutes":12,"utc_offset_minutes":1440,"permit_notes":"p",)"
       R"("scout_asset_ids":["b","a"]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<Location>(c.text), c.written) << c.text;
}

TEST(LocationJson, RefusesWhatNoLocationHolds) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"Name":"Mill","address":"","parking_notes":"","basecamp":"","permit_notes":""})",
       "missing field `name`"},
      {R"({"name":"Mill","address":"","parking_notes":"","basecamp":""})",
       "missing field `permit_notes`"},
      {R"({"name":null,"address":"","parking_notes":"","basecamp":"","permit_notes":""})",
       "invalid type: null, expected a string"},
      {R"({"name":"M","address":"","parking_notes":"","basecamp":"","permit_notes":"","scout_asset_ids":null})",
       "invalid type: null, expected a sequence"},
      {R"({"name":"M","address":"","parking_notes":"","basecamp":"","permit_notes":"","utc_offset_minutes":40000})",
       "invalid value: integer `40000`, expected i16"},
      {R"({"name":"M","address":"","parking_notes":"","basecamp":"","permit_notes":"","hospital_drive_minutes":-1})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"name":"M","address":"","parking_notes":"","basecamp":"","permit_notes":"","hospital_drive_minutes":12.5})",
       "invalid type: floating point `12.5`, expected u32"},
      {R"(7)", "invalid type: integer `7`, expected struct Location"},
      {R"(["M","",null,null,""])", "invalid length 5, expected struct Location with 14 elements"},
      {R"(["M","",null,null,"","",null,null,null,null,null,null])",
       "invalid length 12, expected struct Location with 14 elements"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_message<Location>(c.text), c.error) << c.text;
    EXPECT_EQ(value_error<Location>(c.text), c.error) << c.text;
  }
  EXPECT_EQ(
      value_error<Location>(R"(["M","",null,null,"","",null,null,null,null,null,null,"",[],1])"),
      "invalid length 15, expected fewer elements in array");
}

TEST(LocationJson, PositionalFormOfThirteenHasNoScoutPhotos) {
  EXPECT_EQ(
      round_trip<Location>(R"(["Mill","1 Rd",null,null,"","",null,null,null,null,null,null,""])"),
      minimal_written);
}

TEST(LocationEquality, SignedZeroIsEqualNaNNeverAndScoutOrderCounts) {
  const Location base{.name = "M", .lat = 0.0, .scout_asset_ids = {"a", "b"}};
  Location negative_zero = base;
  negative_zero.lat = -0.0;
  EXPECT_EQ(base, negative_zero);
  Location not_a_number = base;
  not_a_number.lat = std::nan("");
  EXPECT_NE(not_a_number, not_a_number);
  Location reordered = base;
  reordered.scout_asset_ids = {"b", "a"};
  EXPECT_NE(base, reordered);
  Location empty_hospital = base;
  empty_hospital.hospital_name = "";
  EXPECT_NE(base, empty_hospital);
}

}  // namespace
}  // namespace kelvo
