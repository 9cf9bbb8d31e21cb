#include "core/rules/optics.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;

TEST(SensorJson, ReadsBothSpellingsAndWritesUnderscores) {
  constexpr std::string_view listed =
      " expected one of `full-frame`, `full_frame`, `super-35`, `super_35`, `arri-lf`, "
      "`arri_lf`, `anamorphic-2x`, `anamorphic_2x` at line 1 column ";
  struct Case {
    std::string_view json;
    std::string outcome;
  };
  const Case cases[] = {
      {R"("super-35")", R"("super_35")"},
      {R"("super_35")", R"("super_35")"},
      {R"({"anamorphic-2x":null})", R"("anamorphic_2x")"},
      {R"("arri-lf")", R"("arri_lf")"},
      {R"("Super_35")", "error: unknown variant `Super_35`," + std::string(listed) + "10"},
      {R"("super35")", "error: unknown variant `super35`," + std::string(listed) + "9"},
      {R"("fullframe")", "error: unknown variant `fullframe`," + std::string(listed) + "11"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<Sensor>(c.json), c.outcome) << c.json;
}

}  // namespace
}  // namespace kelvo
