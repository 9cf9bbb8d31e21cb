#include "core/model/script_revision.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

TEST(ScriptRevisionJson, FourRequiredKeys) {
  struct Case {
    std::string_view json;
    std::string_view outcome;
  };
  const Case cases[] = {
      {R"({"notes":"x","imported_at":"2025-11-02 18:05:00.0 -05:00:00","source_format":"Pdf","color":"","label":""})",
       R"({"label":"","color":"","source_format":"Pdf","imported_at":"2025-11-02 18:05:00.0 -05:00:00"})"},
      {R"(["Blue draft","Blue","Fountain","2025-03-14 09:41:07.25 +01:00:00"])",
       R"({"label":"Blue draft","color":"Blue","source_format":"Fountain","imported_at":"2025-03-14 09:41:07.25 +01:00:00"})"},
      {R"({"label":"a","color":"b","source_format":"Fdx"})",
       "error: missing field `imported_at` at line 1 column 47"},
      {R"({"source_format":"Fdx"})", "error: missing field `label` at line 1 column 23"},
      {R"({"label":"a","label":"a"})", "error: duplicate field `label` at line 1 column 20"},
      {R"({"label":"a","color":"b","source_format":"PDF","imported_at":"2025-11-02 18:05:00.0 -05:00:00"})",
       "error: unknown variant `PDF`, expected one of `Fdx`, `Fountain`, `Pdf` at line 1 column "
       "46"},
      {R"(["a","b","Fdx"])",
       "error: invalid length 3, expected struct ScriptRevision with 4 elements at line 1 column "
       "15"},
      {R"("a")",
       "error: invalid type: string \"a\", expected struct ScriptRevision at line 1 column 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<ScriptRevision>(c.json), c.outcome) << c.json;
}

TEST(ScriptRevisionEquality, SameInstantDifferentOffsetIsEqual) {
  const auto utc =
      json::from_text<ScriptRevision>(R"(["a","b","Fdx","2025-03-14 08:00:00.0 +00:00:00"])");
  const auto plus_two =
      json::from_text<ScriptRevision>(R"(["a","b","Fdx","2025-03-14 10:00:00.0 +02:00:00"])");
  ASSERT_TRUE(utc && plus_two);
  EXPECT_EQ(*utc, *plus_two);
}

}  // namespace
}  // namespace kelvo
