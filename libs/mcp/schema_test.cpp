#include "mcp/schema.hpp"

#include "mcp/tools/inputs.hpp"
#include "mcp/writes/writes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo::mcp {
namespace {

struct Inner {
  std::uint32_t count = 0;
  friend bool operator==(const Inner&, const Inner&) = default;
};
struct Outer {
  std::vector<std::string> names = {};
  std::optional<Inner> inner = {};
  double ratio = 0;
  friend bool operator==(const Outer&, const Outer&) = default;
};

}  // namespace
}  // namespace kelvo::mcp

template <>
struct kelvo::json::Describe<kelvo::mcp::Inner> {
  static constexpr std::string_view name = "Inner";
  static constexpr std::string_view module = "kelvo_mcp";
  static constexpr auto fields = std::tuple{field("count", &mcp::Inner::count)};
};
template <>
struct kelvo::json::Describe<kelvo::mcp::Outer> {
  static constexpr std::string_view name = "Outer";
  static constexpr std::string_view module = "kelvo_mcp";
  static constexpr auto fields = std::tuple{
      field("names", &mcp::Outer::names).with_default().documented("Who takes part."),
      field("inner", &mcp::Outer::inner),
      field("ratio", &mcp::Outer::ratio),
  };
};

namespace kelvo::mcp {
namespace {

TEST(InputSchema, ReadToolInputsRefuseUndeclaredMembers) {
  struct Case {
    const json::Value& schema;
    std::string_view text;
  };
  const Case cases[] = {
      {input_schema<tools::SceneFilter>(),
       R"({"$schema":"https://json-schema.org/draft/2020-12/schema","additionalProperties":false,)"
       R"("properties":{"scene_id":{"type":["string","null"]}},"type":"object"})"},
      {input_schema<tools::SceneId>(),
       R"({"$schema":"https://json-schema.org/draft/2020-12/schema","additionalProperties":false,)"
       R"("properties":{"scene_id":{"type":"string"}},"required":["scene_id"],"type":"object"})"},
      {input_schema<tools::PowerFilter>(),
       R"({"$schema":"https://json-schema.org/draft/2020-12/schema","additionalProperties":false,)"
       R"("properties":{"overhead_id":{"type":["string","null"]}},"type":"object"})"},
      {input_schema<tools::DayFilter>(),
       R"({"$schema":"https://json-schema.org/draft/2020-12/schema","additionalProperties":false,)"
       R"("properties":{"shoot_day_id":{"type":["string","null"]}},"type":"object"})"},
      {input_schema<tools::production::DayId>(),
       R"({"$schema":"https://json-schema.org/draft/2020-12/schema","additionalProperties":false,)"
       R"("properties":{"shoot_day_id":{"type":"string"}},"required":["shoot_day_id"],)"
       R"("type":"object"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.schema.to_text(), c.text);
}

TEST(InputSchema, NestedRecordsSitUnderDefsAndDefaultsAreNotRequired) {
  json::TypeRegistry types;
  const json::TypeExpr root = types.add<Outer>();
  EXPECT_EQ(
      schema_of(types, root).to_text(),
      R"({"$defs":{"Inner":{"properties":{"count":{"format":"uint32","minimum":0,)"
      R"("type":"integer"}},"required":["count"],"type":"object"}},)"
      R"("$schema":"https://json-schema.org/draft/2020-12/schema","properties":{)"
      R"("inner":{"anyOf":[{"$ref":"#/$defs/Inner"},{"type":"null"}]},)"
      R"("names":{"default":[],"description":"Who takes part.","items":{"type":"string"},"type":"array"},)"
      R"("ratio":{"format":"double","type":"number"}},"required":["ratio"],"type":"object"})");
}

TEST(InputSchema, CallEntriesPublishTheirFieldsThoughReadAsFreeObjects) {
  const json::Value& schema = input_schema<writes::CallSheetCalls>();
  EXPECT_EQ(schema.find("properties")->find("crew_calls")->find("additionalProperties")->to_text(),
            R"({"anyOf":[{"$ref":"#/$defs/CrewCallFields"},{"type":"null"}]})");
  EXPECT_EQ(schema.find("$defs")->find("CrewCallFields")->to_text(),
            R"({"additionalProperties":false,"properties":{"call":{"type":["string","null"]},)"
            R"("wrap":{"type":["string","null"]}},"type":"object"})");
  EXPECT_EQ(schema.find("$defs")->find("CastCallFields")->find("properties")->as_object().size(),
            5U);
  EXPECT_EQ(schema.find("required")->to_text(), R"(["shoot_day_id"])");
}

TEST(InputSchema, MembersThatMayBeLeftOutStateTheirEmptyDefault) {
  struct Case {
    const json::Value& schema;
    std::string_view path;  // a property of the root, or "$defs" then a definition
    std::string_view property;
    std::string_view text;
  };
  const Case cases[] = {
      {input_schema<writes::DailyEdit>(), "", "shot_statuses", R"({})"},
      {input_schema<writes::LookbookNote>(), "", "scene_ids", R"([])"},
      {input_schema<writes::SceneShots>(), "NewShot", "framing", R"("")"},
      {input_schema<writes::SceneShots>(), "NewShot", "setup_minutes", "0"},
      {input_schema<writes::SceneShots>(), "NewShot", "lens_mm", ""},  // nullable: no default
      {input_schema<writes::SceneShots>(), "NewShot", "code", ""},     // required
      {input_schema<writes::SceneTags>(), "ElementTag", "notes", R"("")"},
  };
  for (const Case& c : cases) {
    const json::Value& holder = c.path.empty() ? c.schema : *c.schema.find("$defs")->find(c.path);
    const json::Value* member = holder.find("properties")->find(c.property);
    ASSERT_NE(member, nullptr) << c.property;
    const json::Value* stated = member->find("default");
    EXPECT_EQ(stated == nullptr ? "" : stated->to_text(), c.text) << c.path << ' ' << c.property;
  }
}

}  // namespace
}  // namespace kelvo::mcp
