#include "core/production/person.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::text_error;
using json::testing::text_message;
using json::testing::value_error;

constexpr std::string_view minimal_written =
    R"({"name":"Ana","dept":"Camera","role":"DP","phone":null,"email":null,"deal_status":null,)"
    R"("deal_memo_date":null,"rate_cents":null,"rate_unit":null,"ot_rule_id":null,"dietary":null,)"
    R"("emergency_contact":null,"is_global_saved":false,"work_days":[]})";

TEST(PersonJson, ObjectFormFillsDefaultsAndLeavesOutTheSkippableKeys) {
  struct Case {
    std::string_view text;
    std::string_view written;
  };
  const Case cases[] = {
      {R"({"name":"Ana","dept":"Camera","role":"DP","is_global_saved":false})", minimal_written},
      // null preset and cast element read as none, and their keys vanish; so does an unknown `id`
      {R"({"id":"p1","role_preset":null,"cast_element_id":null,"overtime":[],"name":"Ana",)"
       R"("dept":"Camera","role":"DP","is_global_saved":false,"Name":"x"})",
       minimal_written},
      {R"({"name":"Bo","dept":"Cast","role":"","role_preset":{"cast_agent_isolated":null},)"
       R"("phone":"555","email":"b@x","deal_status":"Signed","deal_memo_date":"2025-03-01",)"
       R"("rate_cents":-500,"rate_unit":"day","ot_rule_id":"ot","dietary":"vegan",)"
       R"("emergency_contact":"Cy","is_global_saved":true,)"
       R"("work_days":["2025-03-14","2025-03-02","2025-03-14"],"cast_element_id":"e1",)"
       R"("overtime":[[600,15000],{"multiplier_basis_points":20000,"starts_after_worked_minutes":720}]})",
       R"({"name":"Bo","dept":"Cast","role":"","role_preset":"cast_agent_isolated","phone":"555",)"
       R"("email":"b@x","deal_status":"Signed","deal_memo_date":"2025-03-01","rate_cents":-500,)"
       R"("rate_unit":"day","ot_rule_id":"ot","dietary":"vegan","emergency_contact":"Cy",)"
       R"("is_global_saved":true,"work_days":["2025-03-02","2025-03-14"],"cast_element_id":"e1",)"
       R"("overtime":[{"starts_after_worked_minutes":600,"multiplier_basis_points":15000},)"
       R"({"starts_after_worked_minutes":720,"multiplier_basis_points":20000}]})"},
      {R"({"name":"A","dept":"","role":"","is_global_saved":false,)"
       R"("rate_cents":9223372036854775807})",
       R"({"name":"A","dept":"","role":"","phone":null,"email":null,"deal_status":null,)"
       R"("deal_memo_date":null,"rate_cents":9223372036854775807,"rate_unit":null,"ot_rule_id":null,)"
       R"("dietary":null,"emergency_contact":null,"is_global_saved":false,"work_days":[]})"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<Person>(c.text), c.written) << c.text;
}

TEST(PersonJson, RefusesWhatNoPersonHolds) {
  struct Case {
    std::string_view text;
    std::string_view error;
  };
  const Case cases[] = {
      {R"({"name":"A","dept":"","role":"","phone":null})", "missing field `is_global_saved`"},
      {R"({"Name":"A","dept":"","role":"","is_global_saved":false})", "missing field `name`"},
      {R"({"name":"A","dept":"","role":"","is_global_saved":false,"role_preset":"client_agency_read_only"})",
       "unknown variant `client_agency_read_only`, expected one of `producer_upm`, `ad_dept_head`, "
       "`crew_day_scoped`, `cast_agent_isolated`, `client_agency_readonly`"},
      {R"({"name":"A","dept":"","role":"","is_global_saved":false,"rate_cents":12.5})",
       "invalid type: floating point `12.5`, expected i64"},
      {R"({"name":"A","dept":"","role":"","is_global_saved":false,"rate_cents":9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"name":"A","dept":"","role":"","is_global_saved":false,"work_days":null})",
       "invalid type: null, expected a sequence"},
      {R"({"name":"A","dept":"","role":"","is_global_saved":0})",
       "invalid type: integer `0`, expected a boolean"},
      {R"({"name":null,"dept":"","role":"","is_global_saved":false})",
       "invalid type: null, expected a string"},
      {R"({"name":"A","dept":"","role":"","is_global_saved":false,"overtime":[{"starts_after_worked_minutes":1}]})",
       "missing field `multiplier_basis_points`"},
      {R"("Ana")", "invalid type: string \"Ana\", expected struct Person"},
      {R"(["A","",""])", "invalid length 4, expected struct Person with 17 elements"},
      {R"(["A","","",null,null,null,null])",
       "invalid length 8, expected struct Person with 17 elements"},
      {R"(["A","","",null,null,null,null,null,null,null,null,null,null])",
       "invalid length 13, expected struct Person with 17 elements"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_message<Person>(c.text), c.error) << c.text;
    EXPECT_EQ(value_error<Person>(c.text), c.error) << c.text;
  }
  EXPECT_EQ(text_message<Person>(
                R"({"name":"A","name":"B","dept":"","role":"","is_global_saved":false})"),
            "duplicate field `name`");
}

TEST(PersonJson, PositionalFormTakesFourteenToSeventeenValues) {
  constexpr std::string_view fourteen =
      R"(["Ana","Camera","DP",null,null,null,null,null,null,null,null,null,null,false])";
  EXPECT_EQ(round_trip<Person>(fourteen), minimal_written);
  constexpr std::string_view seventeen =
      R"(["Ana","Camera","DP","producer_upm",null,null,null,null,null,null,null,null,null,false,)"
      R"(["2025-01-02"],"e1",[[0,0]]])";
  EXPECT_EQ(
      round_trip<Person>(seventeen),
      R"({"name":"Ana","dept":"Camera","role":"DP","role_preset":"producer_upm","phone":null,)"
      R"("email":null,"deal_status":null,"deal_memo_date":null,"rate_cents":null,"rate_unit":null,)"
      R"("ot_rule_id":null,"dietary":null,"emergency_contact":null,"is_global_saved":false,)"
      R"("work_days":["2025-01-02"],"cast_element_id":"e1",)"
      R"("overtime":[{"starts_after_worked_minutes":0,"multiplier_basis_points":0}]})");
  const std::string eighteen(seventeen.substr(0, seventeen.size() - 1));
  EXPECT_EQ(text_error<Person>(eighteen + ",1]"),
            "trailing characters at line 1 column " + std::to_string(eighteen.size() + 2));
  EXPECT_EQ(value_error<Person>(eighteen + ",1]"),
            "invalid length 18, expected fewer elements in array");
}

TEST(PersonEquality, ComparesTierOrderButNotWorkDayOrder) {
  const auto read = [](std::string_view extra) {
    std::string text = R"({"name":"A","dept":"","role":"","is_global_saved":false)";
    if (!extra.empty()) text += "," + std::string(extra);
    text += "}";
    const auto person = json::from_text<Person>(text);
    EXPECT_TRUE(person) << text;
    return person.value_or(Person{});
  };
  EXPECT_EQ(read(R"("work_days":["2025-01-02","2025-01-01"])"),
            read(R"("work_days":["2025-01-01","2025-01-02","2025-01-01"])"));
  EXPECT_NE(read(R"("overtime":[[600,15000],[720,20000]])"),
            read(R"("overtime":[[720,20000],[600,15000]])"));
  EXPECT_NE(read(R"("phone":"")"), read(R"("phone":null)"));
  EXPECT_NE(read(R"("role_preset":"crew_day_scoped")"), read(""));
}

}  // namespace
}  // namespace kelvo
