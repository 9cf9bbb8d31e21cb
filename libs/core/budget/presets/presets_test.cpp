#include "core/budget/presets/presets.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

TEST(PayrollPresets, SutaRateInBasisPointsRoundsHalfAwayFromZero) {
  struct Case {
    double percent;
    std::uint32_t basis_points;
  };
  const Case cases[] = {{3.4, 340},  {4.025, 403}, {2.376, 238},         {3.822, 382},
                        {1.69, 169}, {-1.0, 0},    {1e12, 4'294'967'295}};
  for (const Case& c : cases) EXPECT_EQ(suta_basis_points(c.percent), c.basis_points) << c.percent;
}

constexpr std::string_view suta_document = R"({"schema_version":1,"records":[
  {"state_code":"HI","taxable_wage_base_cents":1,"new_employer_rate_percent":null,
   "additional_assessment_percent":null,"rate_status":"employer_assigned","reason":"r",
   "effective_date":null,"source_url":"s","last_verified_date":"d","verified":true},
  {"state_code":"CA","taxable_wage_base_cents":700000,"new_employer_rate_percent":3.4,
   "additional_assessment_percent":null,"rate_status":null,"reason":null,"effective_date":"2026-07-01",
   "notes":["n"],"source_url":"s","last_verified_date":"d","verified":true},
  {"state_code":"TX","taxable_wage_base_cents":1,"new_employer_rate_percent":2.7,
   "additional_assessment_percent":null,"rate_status":null,"reason":null,"effective_date":null,
   "source_url":"s","last_verified_date":"d","verified":false}]})";

std::string per_diem_record(std::string_view id, std::string_view state, bool verified) {
  return "{\"id\":\"" + std::string(id) + "\",\"name\":\"n\",\"state_code\":" + std::string(state) +
         ",\"county_or_location\":null,\"effective_date\":\"2026-10-01\",\"expires_on\":\"2027-09-"
         "30\","
         "\"lodging_cents_by_month\":{\"2026-10\":11300},\"meals_and_incidental_expenses_cents\":"
         "6800,"
         "\"source_url\":\"s\",\"last_verified_date\":\"2026-11-28\",\"verified\":" +
         (verified ? "true" : "false") + ",\"locator\":\"A1\"}";
}

TEST(PayrollPresets, VerifiedRecordsMakePresetsInCodeOrder) {
  const std::string per_diem = "{\"records\":[" + per_diem_record("standard-conus", "null", true) +
                               "," + per_diem_record("ca-la", "\"CA\"", true) + "," +
                               per_diem_record("ca-sf", "\"CA\"", false) + "," +
                               per_diem_record("hi-x", "\"HI\"", true) + "]}";
  const auto presets = state_payroll_presets(suta_document, per_diem);
  ASSERT_TRUE(presets) << json::to_string(presets.error());
  ASSERT_EQ(presets->size(), 2U);
  const StatePayrollPreset& ca = (*presets)[0];
  const StatePayrollPreset& hi = (*presets)[1];
  EXPECT_EQ(ca.state_code, "CA");
  ASSERT_EQ(ca.per_diem.size(), 2U);
  EXPECT_EQ(ca.per_diem[0].id, "standard-conus");
  EXPECT_EQ(ca.per_diem[1].id, "ca-la");
  ASSERT_EQ(hi.per_diem.size(), 1U);  // no standard rate outside the contiguous states
  EXPECT_EQ(hi.per_diem[0].id, "hi-x");
  EXPECT_EQ(json::to_text(ca.statutory_fringes),
            R"x([{"name":"State unemployment insurance (SUTA)","basis_points":340},)x"
            R"({"name":"Workers' compensation","basis_points":null}])");
  EXPECT_EQ(hi.statutory_fringes[0].basis_points, std::nullopt);
  EXPECT_EQ(json::to_text(hi.guild_fringes),
            R"([{"name":"Guild pension and health","basis_points":null},)"
            R"({"name":"Guild vacation and holiday","basis_points":null}])");
  EXPECT_EQ(ca.disclaimer.size(), 98U);
  EXPECT_EQ(json::to_text(hi.suta.notes), "[]");
}

TEST(PayrollPresets, ADocumentThatDoesNotReadFailsTheWholeList) {
  EXPECT_EQ(
      json::to_string(state_payroll_presets(R"({"version":"x"})", R"({"records":[]})").error()),
      "missing field `records` at line 1 column 15");
  EXPECT_FALSE(state_payroll_presets(R"({"records":[]})", R"({"records":[{"id":"x"}]})"));
}

TEST(PayrollPresets, BuiltInDocumentsHoldTheKnownRows) {
  const auto presets = list_state_payroll_presets();
  ASSERT_TRUE(presets) << json::to_string(presets.error());
  std::string codes;
  for (const StatePayrollPreset& p : *presets) {
    codes +=
        p.state_code + "=" + std::to_string(p.statutory_fringes[0].basis_points.value_or(0)) + " ";
    ASSERT_FALSE(p.per_diem.empty()) << p.state_code;
    EXPECT_EQ(p.per_diem[0].meals_and_incidental_expenses_cents, 6800) << p.state_code;
    EXPECT_EQ(p.per_diem[0].lodging_cents_by_month.size(), 12U) << p.state_code;
  }
  EXPECT_EQ(codes, "CA=340 MN=169 MO=238 NY=403 ");
}

}  // namespace
}  // namespace kelvo
