#include "core/production/project_info.hpp"

#include "core/testing/json.hpp"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

using json::testing::round_trip;
using json::testing::value_error;

TEST(ProjectInfoJson, ReadsObjectsAndFullArraysAndWritesAllSixKeys) {
  struct Case {
    std::string_view json, outcome;
  };
  const Case cases[] = {
      {R"({"settings":{"b":1,"a":[2.0,{"d":1,"c":null}]},"region_preset":"US","prodco":"","title":"T","id":"p","created_at":"x"})",
       R"({"id":"p","title":"T","prodco":"","region_preset":"US","active_revision":null,"settings":{"a":[2.0,{"c":null,"d":1}],"b":1}})"},
      {R"({"id":"p","title":"T","prodco":"","region_preset":"US","active_revision":null,"settings":null})",
       R"({"id":"p","title":"T","prodco":"","region_preset":"US","active_revision":null,"settings":null})"},
      {R"({"id":"p","title":"T","prodco":"P","region_preset":"CA","active_revision":"r1","settings":[1,"x"]})",
       R"({"id":"p","title":"T","prodco":"P","region_preset":"CA","active_revision":"r1","settings":[1,"x"]})"},
      {R"(["p","T","","US",null,7])",
       R"({"id":"p","title":"T","prodco":"","region_preset":"US","active_revision":null,"settings":7})"},
      {R"(["p","T","","US",null])",
       "error: invalid length 5, expected struct ProjectInfo with 6 elements at line 1 column 22"},
      {R"(["p","T","","US",null,7,8])", "error: trailing characters at line 1 column 25"},
      {R"({"id":"p","title":"T","prodco":"","region_preset":"US"})",
       "error: missing field `settings` at line 1 column 55"},
      {R"({"id":"p","region_preset":"US","settings":{}})",
       "error: missing field `title` at line 1 column 45"},
      {R"({"id":"p","title":"T","title":"T","prodco":"","region_preset":"US","settings":{}})",
       "error: duplicate field `title` at line 1 column 29"},
      {R"({"id":"p","title":null,"prodco":"","region_preset":"US","settings":{}})",
       "error: invalid type: null, expected a string at line 1 column 22"},
      {R"({"id":"p","title":"T","prodco":"","region_preset":"US","active_revision":3,"settings":{}})",
       "error: invalid type: integer `3`, expected a string at line 1 column 74"},
      {R"("p")",
       "error: invalid type: string \"p\", expected struct ProjectInfo at line 1 column 3"},
  };
  for (const Case& c : cases) EXPECT_EQ(round_trip<ProjectInfo>(c.json), c.outcome) << c.json;
}

TEST(ProjectDetailsJson, ParsedArraysNeedExactlyFourValues) {
  struct Case {
    std::string_view json, error;
  };
  const Case cases[] = {
      {R"(["T","","US",{}])", "read without error"},
      {R"(["T","","US"])", "invalid length 3, expected struct ProjectDetails with 4 elements"},
      {R"(["T","","US",{},5])", "invalid length 5, expected fewer elements in array"},
      {R"(1.5)", "invalid type: floating point `1.5`, expected struct ProjectDetails"},
      {R"({"title":"T","prodco":"","settings":{}})", "missing field `region_preset`"},
  };
  for (const Case& c : cases) EXPECT_EQ(value_error<ProjectDetails>(c.json), c.error) << c.json;
  EXPECT_EQ(round_trip<ProjectDetails>(
                R"({"settings":{},"title":"T","region_preset":"US","prodco":"P"})"),
            R"({"title":"T","prodco":"P","region_preset":"US","settings":{}})");
}

TEST(ProjectDetailsEquality, SettingsCompareAsJsonWithKindStrictNumbers) {
  const auto read = [](std::string_view settings) {
    return json::from_text<ProjectDetails>(
               std::string(R"({"title":"T","prodco":"","region_preset":"US","settings":)") +
               std::string(settings) + "}")
        .value();
  };
  EXPECT_EQ(read(R"({"b":1,"a":2})"), read(R"({"a":2,"b":1})"));
  EXPECT_NE(read(R"({"a":1})"), read(R"({"a":1.0})"));
  EXPECT_EQ(read(R"({"a":1,"a":3})"), read(R"({"a":3})"));  // the last repeated member wins
}

TEST(ProjectDetailsFromInfo, DropsIdAndActiveRevision) {
  const ProjectInfo info{.id = "p",
                         .title = "T",
                         .prodco = "P",
                         .region_preset = "CA",
                         .active_revision = "r1",
                         .settings = json::Value::Object{{"currency", "EUR"}}};
  EXPECT_EQ(json::to_text(details_of(info)),
            R"({"title":"T","prodco":"P","region_preset":"CA","settings":{"currency":"EUR"}})");
}

}  // namespace
}  // namespace kelvo
