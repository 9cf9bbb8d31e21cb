/*
 * Checks generated input schemas against exact JSON text, for two small records declared here and
 * for the real tool inputs. Most cases go through input_schema, which keeps one schema per type;
 * the nested-record case fills its own registry and calls schema_of directly. Some checks read the
 * tree, whose keys print sorted, and others read the text, whose record properties keep their
 * declared order. Together they cover required and nullable members, defaults, references and
 * recursion.
 */
#include "mcp/schema.hpp"

#include "mcp/tools/inputs.hpp"
#include "mcp/writes/writes.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelvo::mcp {
namespace {

// Reached only through Outer, so it shows up under "$defs" and not in place.
struct Inner {
  std::uint32_t count = 0;
  friend bool operator==(const Inner&, const Inner&) = default;
};
// Its three members each take a different path: one with a default, one nullable, one required.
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
  // "names" may be absent and so states [] as its default; "inner" is optional and so is neither
  // required nor given a default; "ratio" has neither mark and is the only required member.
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
    // Refers to the static object inside input_schema, so it stays valid for the whole test.
    const InputSchema& schema;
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
  // Each of these records has a single property, so declared and sorted order agree and the text
  // must equal the printed tree.
  for (const Case& c : cases) {
    EXPECT_EQ(c.schema.text, c.text);
    EXPECT_EQ(c.schema.value.to_text(), c.text);
  }
}

// The expected text comes from the tree, so its keys are sorted: "$defs" stands before "$schema",
// and "inner" before "names" although the record declares "names" first.
TEST(InputSchema, NestedRecordsSitUnderDefsAndDefaultsAreNotRequired) {
  json::TypeRegistry types;
  const json::TypeExpr root = types.add<Outer>();
  EXPECT_EQ(
      schema_of(types, root).value.to_text(),
      R"({"$defs":{"Inner":{"properties":{"count":{"format":"uint32","minimum":0,)"
      R"("type":"integer"}},"required":["count"],"type":"object"}},)"
      R"("$schema":"https://json-schema.org/draft/2020-12/schema","properties":{)"
      R"("inner":{"anyOf":[{"$ref":"#/$defs/Inner"},{"type":"null"}]},)"
      R"("names":{"default":[],"description":"Who takes part.","items":{"type":"string"},"type":"array"},)"
      R"("ratio":{"format":"double","type":"number"}},"required":["ratio"],"type":"object"})");
}

// The values of the "crew_calls" map are nullable records. A reference has no "type" to extend
// with null, so the choice with null is expected instead.
TEST(InputSchema, CallEntriesPublishTheirFieldsThoughReadAsFreeObjects) {
  const json::Value& schema = input_schema<writes::CallSheetCalls>().value;
  EXPECT_EQ(schema.find("properties")->find("crew_calls")->find("additionalProperties")->to_text(),
            R"({"anyOf":[{"$ref":"#/$defs/CrewCallFields"},{"type":"null"}]})");
  EXPECT_EQ(schema.find("$defs")->find("CrewCallFields")->to_text(),
            R"({"additionalProperties":false,"properties":{"call":{"type":["string","null"]},)"
            R"("wrap":{"type":["string","null"]}},"type":"object"})");
  EXPECT_EQ(schema.find("$defs")->find("CastCallFields")->find("properties")->as_object().size(),
            5U);
  // Only the day id is demanded; the maps of calls may be left out.
  EXPECT_EQ(schema.find("required")->to_text(), R"(["shoot_day_id"])");
}

TEST(InputSchema, MembersThatMayBeLeftOutStateTheirEmptyDefault) {
  struct Case {
    const InputSchema& schema;
    std::string_view path;  // a property of the root, or "$defs" then a definition
    std::string_view property;
    std::string_view text;
  };
  // The expected text is the default as JSON, so an empty string shows as two quotes, while a row
  // with no text at all expects no "default" key.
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
    // An empty path looks in the root's own properties; "NewShot" looks in that definition under
    // "$defs".
    const json::Value& holder =
        c.path.empty() ? c.schema.value : *c.schema.value.find("$defs")->find(c.path);
    const json::Value* member = holder.find("properties")->find(c.property);
    // ASSERT stops the test here, since the next step reads through the pointer.
    ASSERT_NE(member, nullptr) << c.property;
    const json::Value* stated = member->find("default");
    EXPECT_EQ(stated == nullptr ? "" : stated->to_text(), c.text) << c.path << ' ' << c.property;
  }
}

TEST(InputSchema, TheTextListsEachRecordsPropertiesInDeclaredOrder) {
  // The member names of each "properties" object, in the order the text
  // writes them (no name or description here holds a quote or a bracket).
  const auto listed = [](std::string_view text) {
    // The pattern includes the opening brace, so the scan below starts inside the object at depth
    // 0.
    constexpr std::string_view opening = R"("properties":{)";
    std::vector<std::vector<std::string>> found;
    // Searching on from at + 1 also finds later "properties" objects, giving one list for each
    // record in text order.
    for (std::size_t at = text.find(opening); at != std::string_view::npos;
         at = text.find(opening, at + 1)) {
      std::vector<std::string> names;
      std::size_t depth = 0;
      for (std::size_t i = at + opening.size(); i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '[') ++depth;
        // A closing bracket at depth 0 ends the "properties" object itself; a deeper one only
        // lowers the depth. The decrement below zero does no harm, as the loop is left at once.
        if ((c == '}' || c == ']') && depth-- == 0) break;
        // Quotes at depth 0 belong to member names, because each member's schema is an object and
        // raises the depth. In "a":{"type":"string"}} only a is taken: the first closing brace
        // returns to depth 0 and the second ends the list.
        if (c == '"' && depth == 0) {
          const std::size_t end = text.find('"', i + 1);
          names.emplace_back(text.substr(i + 1, end - i - 1));
          // The loop's own increment then moves past the colon to the start of the member's
          // schema.
          i = end + 1;  // the colon
        }
      }
      found.push_back(std::move(names));
    }
    return found;
  };
  using Names = std::vector<std::vector<std::string>>;
  // Definitions sort by name ahead of the root's own properties.
  EXPECT_EQ(listed(input_schema<writes::SceneTags>().text),
            (Names{{"category", "name", "quantity", "notes", "span"},
                   {"block", "start", "end"},
                   {"scene_id", "elements"}}));
  // "framing" before "angle" is not alphabetical, so printing the sorted tree directly would fail
  // here.
  EXPECT_EQ(listed(input_schema<writes::SceneShots>().text),
            (Names{{"code", "framing", "angle", "movement", "lens_mm", "sensor_id", "camera_label",
                    "setup_minutes", "shoot_minutes", "notes", "subject", "lens_text"},
                   {"scene_id", "shots"}}));
  // This record refers to no other, so there is a single list.
  EXPECT_EQ(listed(input_schema<writes::DepartmentNote>().text),
            (Names{{"shoot_day_id", "department", "note"}}));
  EXPECT_EQ(listed(input_schema<writes::StripboardDraft>().text),
            (Names{{"strip_id", "day_id"}, {"name", "strips"}}));
  // The text is the tree, keys aside.
  EXPECT_EQ(json::parse(input_schema<writes::SceneShots>().text),
            input_schema<writes::SceneShots>().value);
}

// The free value contains itself through its array and object forms. The inner uses must be
// references to "JsValue", which is what lets the definition end.
TEST(InputSchema, TheFreeJsonValueAdmitsEveryKindOfValue) {
  const json::Value& schema = input_schema<writes::RecordEdit>().value;
  EXPECT_EQ(schema.find("properties")->find("changes")->find("additionalProperties")->to_text(),
            R"({"$ref":"#/$defs/JsValue"})");
  // The choices follow the order of the union's variants, since array elements are not sorted as
  // object keys are.
  EXPECT_EQ(schema.find("$defs")->find("JsValue")->to_text(),
            R"({"anyOf":[{"type":"null"},{"type":"boolean"},{"format":"double","type":"number"},)"
            R"({"type":"string"},{"items":{"$ref":"#/$defs/JsValue"},"type":"array"},)"
            R"({"additionalProperties":{"$ref":"#/$defs/JsValue"},"type":"object"}]})");
}

}  // namespace
}  // namespace kelvo::mcp
