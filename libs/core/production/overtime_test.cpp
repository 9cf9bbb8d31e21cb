#include "core/production/overtime.hpp"

#include "core/json/json.hpp"
#include "core/testing/json.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace kelvo {
namespace {

TEST(TierJson, ReadsBothFormsAndWritesBothKeys) {
  struct Case {
    std::string_view text;
    std::string_view outcome;
  };
  const Case cases[] = {
      {"[480,15000]", R"({"starts_after_worked_minutes":480,"multiplier_basis_points":15000})"},
      {R"({"multiplier_basis_points":0,"x":1,"starts_after_worked_minutes":0})",
       R"({"starts_after_worked_minutes":0,"multiplier_basis_points":0})"},
      {R"({"starts_after_worked_minutes":600})",
       "error: missing field `multiplier_basis_points` at line 1 column 35"},
      {"[480]", "error: invalid length 1, expected struct Tier with 2 elements at line 1 column 5"},
      {"[480,15000,1]", "error: trailing characters at line 1 column 12"},
      {"[480,-1]", "error: invalid value: integer `-1`, expected u32 at line 1 column 7"},
      {"1.5", "error: invalid type: floating point `1.5`, expected struct Tier at line 1 column 3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(json::testing::round_trip<Tier>(c.text), c.outcome) << c.text;
  EXPECT_EQ(json::from_text<Tier>("[480,15000]"),
            (Tier{.starts_after_worked_minutes = 480, .multiplier_basis_points = 15000}));
}

}  // namespace
}  // namespace kelvo
