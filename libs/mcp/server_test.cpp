/*
 * Checks the tool server in process, calling it directly instead of through a stream: scope words,
 * result text, tool listings and the errors that calls return. The plain TEST cases need no
 * project on disk, while each TEST_F case gets its own bundle, freshly written by ServerTest. Test
 * and server share one SharedBundle, which lets a test spoil the lock after the server is built
 * and then watch how it answers.
 */
#include "mcp/server.hpp"

#include "mcp/testing/fixture.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvo::mcp {
namespace {

// Compared as a whole vector, so order counts too: the names run alphabetically, get_call_sheet
// before get_call_sheet_warnings. A new read tool has to go in at the place where the listing
// gives it.
const std::vector<std::string> read_tools = {
    "get_budget_summary",   "get_call_sheet",   "get_call_sheet_warnings",
    "get_daily_progress",   "get_dood",         "get_overhead_power_summary",
    "get_project_summary",  "get_scene_script", "get_stripboard",
    "list_budget_lines",    "list_gear",        "list_locations",
    "list_lookbook_boards", "list_people",      "list_purchase_orders_and_actuals",
    "list_scenes",          "list_shots"};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto shared = testing::share_fixture(dir_.path() / "film");
    ASSERT_TRUE(shared) << store::to_string(shared.error());
    shared_ = std::move(*shared);
  }

  // Makes the next lock of the shared bundle fail as after a crashed holder.
  void poison() {
    try {
      // The guard has to be in scope at the throw: it is then destroyed by stack unwinding, before
      // the handler runs, and not by an ordinary release. The handler swallows the exception so
      // that the calling test goes on.
      auto guard = shared_->lock();
      throw std::runtime_error("failed while holding the bundle");
    } catch (const std::runtime_error&) {
    }
  }

  store::testing::TempDir dir_;
  // Declared after dir_ and so destroyed before it: the fixture lets go of the bundle before the
  // directory object goes away.
  std::shared_ptr<store::bundle::SharedBundle> shared_;
};

TEST(McpScopeText, CommandLineTakesOnlyTheTwoExactWords) {
  struct Case {
    std::string_view text;
    std::optional<McpScope> scope;
  };
  const Case cases[] = {
      {"read-only", McpScope::ReadOnly}, {"edit", McpScope::Edit}, {"Edit", std::nullopt},
      {"readonly", std::nullopt},        {" edit", std::nullopt},  {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto scope = scope_from_str(c.text);
    if (c.scope) {
      EXPECT_EQ(scope, *c.scope) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(scope, std::unexpected(std::string("Expected read-only or edit scope.")))
          << '"' << c.text << '"';
    }
  }
}

TEST(McpScopeText, JsonTakesTheVariantNamesOnly) {
  // JSON and the command line use separate spellings: "read-only", taken by scope_from_str, is
  // refused here. A variant may also come as an object with its name as the one key and null as
  // the value, though it is written back as a plain string.
  EXPECT_EQ(json::from_text<McpScope>(R"("ReadOnly")"), McpScope::ReadOnly);
  EXPECT_EQ(json::from_text<McpScope>(R"({"Edit":null})"), McpScope::Edit);
  EXPECT_EQ(json::to_text(McpScope::Edit), R"("Edit")");
  const auto refused = json::from_text<McpScope>(R"("read-only")");
  ASSERT_FALSE(refused.has_value());
  // The column is that of the closing quote: nine characters of read-only and two quotes make 11.
  EXPECT_EQ(json::to_string(refused.error()),
            "unknown variant `read-only`, expected `ReadOnly` or `Edit` at line 1 column 11");
}

TEST(McpResultText, IsTheResultsOwnCompactText) {
  using Object = json::Value::Object;
  // One value with the cases a JSON writer has to treat specially: quotes, a backslash, a newline,
  // a tab, a control byte, a two-byte UTF-8 character, null, integer and fractional numbers, empty
  // containers and a key that needs escaping.
  const json::Value awkward =
      Object{{"quoted", "say \"cut\"\\ now\n\ttab \x01 \xC3\xA9"},
             {"list", json::Value::Array{json::Value(), true, std::int64_t{-3}, 2.5, "x"}},
             {"nested", Object{{"\"key\"", Object{}}, {"empty", json::Value::Array{}}}}};
  // Results of a structured one's shape, changed, and one whose text item
  // is not its structured content: each is written as it stands.
  json::Value failed_structured = structured_result(Object{{"a", 1}}).value();
  failed_structured.as_object().insert_or_assign("isError", true);
  json::Value two_items = structured_result(Object{{"a", 1}}).value();
  two_items.as_object().at("content").as_array().push_back(Object{{"type", "text"}});
  json::Value untyped = structured_result(Object{{"a", 1}}).value();
  untyped.as_object().at("content").as_array().front() = Object{{"text", "{}"}, {"kind", "x"}};
  json::Value other_text = structured_result(Object{{"a", 1}}).value();
  // The text now says 2 while the structured content was built from 1, so rebuilding either one
  // from the other would change the output.
  other_text.as_object().at("content").as_array().front() =
      Object{{"type", "text"}, {"text", R"({"a":2})"}};
  const std::vector<ToolResult> results = {
      structured_result(awkward),
      structured_result(Object{}),
      structured_result(Object{{"events", json::Value::Array{}}}),
      error_result("The project could not be updated."),
      error_result("a \"quoted\"\nsentence"),
      ToolResult(failed_structured),
      ToolResult(two_items),
      ToolResult(untyped),
      ToolResult(other_text),
      ToolResult(structured_result(Object{{"a", 1}}).value()),
      ToolResult(Object{{"content", json::Value::Array{}}, {"isError", false}}),
  };
  for (const ToolResult& result : results) {
    EXPECT_EQ(result_text(result), result.value().to_text());
  }
}

TEST(McpToolNames, ReadToolsAreListedByNameWhateverTheScope) {
  const McpTools names = tool_names();
  EXPECT_EQ(names.read_project, read_tools);
  EXPECT_EQ(json::to_text(McpTools{.read_project = {"a"}}),
            R"({"read_project":["a"],"edit_project":[]})");
}

TEST_F(ServerTest, ReadOnlyServerListsReadToolsWithReadHints) {
  const McpServer server = McpServer::scoped(shared_, McpScope::ReadOnly);
  const json::Value listed = *json::parse(server.list_tools());
  std::vector<std::string> names;
  for (const json::Value& tool : listed.find("tools")->as_array()) {
    // Names are gathered in listing order, so the last comparison also fails on an extra tool or a
    // changed order.
    names.push_back(tool.find("name")->as_string());
    EXPECT_EQ(tool.find("annotations")->to_text(), R"({"openWorldHint":false,"readOnlyHint":true})")
        << names.back();
    EXPECT_EQ(*tool.find("inputSchema")->find("type"), json::Value("object")) << names.back();
    EXPECT_TRUE(tool.find("description")->is_string()) << names.back();
  }
  EXPECT_EQ(names, read_tools);
}

TEST_F(ServerTest, ToolWithoutInputHasTheEmptyObjectSchema) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  const ToolDef* tool = server.get_tool("list_scenes");
  ASSERT_NE(tool, nullptr);
  // A null schema pointer marks a tool without input; the listing still has to give an object
  // schema with no properties, as checked below for get_dood.
  EXPECT_EQ(tool->input_schema, nullptr);
  const json::Value tools = *json::parse(server.list_tools());
  for (const json::Value& listed : tools.find("tools")->as_array()) {
    if (*listed.find("name") == json::Value("get_dood")) {
      EXPECT_EQ(listed.find("inputSchema")->to_text(), R"({"properties":{},"type":"object"})");
    }
  }
}

TEST_F(ServerTest, RefusedCallsNameTheirProtocolError) {
  const McpServer server = McpServer::scoped(shared_, McpScope::ReadOnly);
  struct Case {
    std::string_view tool;
    std::string_view arguments;  // empty: no arguments member
    std::string_view message;
  };
  // A name that is not among read_tools and one with a wrong capital get the same message. A
  // member given as null counts as present with the wrong type, while an absent one is reported as
  // missing.
  const Case cases[] = {
      {"tag_scene_elements", "", "tool not found"},
      {"List_scenes", "", "tool not found"},
      {"get_scene_script", "", "failed to deserialize parameters: missing field `scene_id`"},
      {"get_scene_script", R"({"scene_id":5})",
       "failed to deserialize parameters: invalid type: integer `5`, expected a string"},
      {"get_scene_script", R"({"scene_id":"s1","extra":1})",
       "failed to deserialize parameters: unknown field `extra`, expected `scene_id`"},
      {"list_shots", R"({"scene":"s1"})",
       "failed to deserialize parameters: unknown field `scene`, expected `scene_id`"},
      {"get_call_sheet", R"({"shoot_day_id":null})",
       "failed to deserialize parameters: invalid type: null, expected a string"},
      {"get_daily_progress", "", "failed to deserialize parameters: missing field `shoot_day_id`"},
      {"list_gear", R"({"shoot_day_id":true})",
       "failed to deserialize parameters: invalid type: boolean `true`, expected a string"},
  };
  for (const Case& c : cases) {
    // An empty string becomes JSON null, which the server has to treat as an object without
    // fields: get_scene_script answers that scene_id is missing, not that null has the wrong type.
    const json::Value arguments = c.arguments.empty() ? json::Value() : *json::parse(c.arguments);
    EXPECT_EQ(server.call_tool(c.tool, arguments),
              std::unexpected(ProtocolError{error_code::invalid_params, std::string(c.message)}))
        << c.tool << ' ' << c.arguments;
  }
}

TEST_F(ServerTest, PoisonedBundleMakesEveryReadUnavailableButArgumentsAreCheckedFirst) {
  const McpServer server = McpServer::scoped(shared_, McpScope::Edit);
  // The same error has to come back three times below, so a failed attempt to lock must not clear
  // the poisoned state.
  poison();
  const auto unavailable =
      std::unexpected(ProtocolError{error_code::internal_error, "The project is unavailable."});
  EXPECT_EQ(server.call_tool("list_scenes", json::Value()), unavailable);
  EXPECT_EQ(server.call_tool("get_scene_script", *json::parse(R"({"scene_id":"s1"})")),
            unavailable);
  EXPECT_EQ(server.snapshot(), unavailable);
  // Bad arguments never reach the lock.
  EXPECT_EQ(server.call_tool("get_scene_script", json::Value()).error().code,
            error_code::invalid_params);
}

}  // namespace
}  // namespace kelvo::mcp
