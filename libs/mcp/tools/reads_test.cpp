/*
 * Runs the read tools through McpServer::call_tool against the fixture production and checks the
 * JSON a client would get. Each test starts with its own temporary bundle and read-only server, so
 * no state passes between tests. The helper call also checks the parts of the reply common to
 * successful calls, which leaves the tests to compare the structured content. Many expectations
 * are exact JSON text, so a new member, a renamed key or a changed fixture record shows up here.
 */
#include "mcp/tools/reads.hpp"

#include "mcp/testing/fixture.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kelvo::mcp {
namespace {

// The fixture production served read-only, as a client sees it.
class ReadTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bundle goes into a subfolder because the fixture writes a new one and the temporary
    // directory itself is already there.
    auto opened = testing::serve_fixture(dir_.path() / "film", McpScope::ReadOnly);
    ASSERT_TRUE(opened) << store::to_string(opened.error());
    // The server can be built only once the fixture has opened, hence the pointer filled in here
    // rather than a plain member.
    server_ = std::make_unique<McpServer>(std::move(*opened));
  }

  // The structured content of a successful call, after checking that the
  // text item carries the same JSON.
  json::Value call(std::string_view tool, std::string_view arguments = {}) {
    // No argument text becomes JSON null, which is a different input from an empty object; the
    // shot filter test sends both.
    const json::Value args = arguments.empty() ? json::Value() : *json::parse(arguments);
    const CallOutcome outcome = server_->call_tool(tool, args);
    if (!outcome) {
      // ASSERT macros work only in functions returning void, so the failure is recorded by hand
      // and a null value is returned.
      ADD_FAILURE() << tool << ' ' << arguments << ": " << outcome.error().message;
      return {};
    }
    // Refers into outcome, so the function must return a copy, as its return type does, and not a
    // reference.
    const json::Value& structured = *outcome->value().find("structuredContent");
    // The whole content array is compared, so a second item or a different item type fails as well
    // as differing text.
    EXPECT_EQ(outcome->value().find("content")->to_text(),
              json::Value(json::Value::Array{json::Value::Object{{"type", "text"},
                                                                 {"text", structured.to_text()}}})
                  .to_text())
        << tool;
    EXPECT_EQ(*outcome->value().find("isError"), json::Value(false)) << tool;
    return structured;
  }

  std::string text(std::string_view tool, std::string_view arguments = {}) {
    return call(tool, arguments).to_text();
  }

  // Declared before server_ because members are destroyed in reverse order: the server goes first,
  // while the directory it serves from still exists.
  store::testing::TempDir dir_;
  std::unique_ptr<McpServer> server_;
};

TEST_F(ReadTools, SceneSummariesShowScriptFieldsWithNullsForWhatIsMissing) {
  // Copies the list out on purpose. The value returned by call is a temporary that dies at the end
  // of this statement, so a reference from find would dangle.
  const json::Value scenes = *call("list_scenes").find("scenes");
  ASSERT_EQ(scenes.as_array().size(), 2u);
  // A hand-set length still shows only its eighths; an estimate of 0 is 0.
  EXPECT_EQ(scenes.as_array()[0].to_text(),
            R"({"estimate_minutes":0,"heading":"INT. FLAT - DAY","id":"s1","int_ext":"Interior",)"
            R"("location":"FLAT","number":"1","page_eighths":11,"status":"Unchanged",)"
            R"("synopsis":"Mara packs.","time_of_day":"Day"})");
  // Shows the two kinds of missing value: number and estimate_minutes are null because nothing is
  // stored for them, while synopsis is a plain string and comes out empty.
  EXPECT_EQ(scenes.as_array()[1].to_text(),
            R"({"estimate_minutes":null,"heading":"EXT. ROOF - NIGHT","id":"s2",)"
            R"("int_ext":"Exterior","location":"ROOF","number":null,"page_eighths":4,)"
            R"("status":"Added","synopsis":"","time_of_day":"Night"})");
}

// Ids are compared without folding case or trimming spaces, so neither "S1" nor " s1" finds scene
// s1. The complete error is compared, code and message together.
TEST_F(ReadTools, IdsMatchExactlyOrAreRefused) {
  struct Case {
    std::string_view tool;
    std::string_view arguments;
    std::string_view message;
  };
  const Case cases[] = {
      {"get_scene_script", R"({"scene_id":"S1"})", "Unknown scene ID."},
      {"get_scene_script", R"({"scene_id":" s1"})", "Unknown scene ID."},
      {"get_call_sheet", R"({"shoot_day_id":"D1"})", "Unknown shoot day ID."},
      {"get_daily_progress", R"({"shoot_day_id":"d9"})", "Unknown shoot day ID."},
      {"list_gear", R"({"shoot_day_id":"d9"})", "Unknown shoot day ID."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(server_->call_tool(c.tool, *json::parse(c.arguments)),
              std::unexpected(ProtocolError{error_code::invalid_params, std::string(c.message)}))
        << c.tool << ' ' << c.arguments;
  }
}

// The first two cases name an unknown id and still succeed, in contrast to the refusals in the
// test above. The others ask for everything and get empty collections because the fixture holds no
// such records.
TEST_F(ReadTools, FiltersThatMatchNothingGiveEmptyLists) {
  struct Case {
    std::string_view tool;
    std::string_view arguments;
    std::string_view answer;
  };
  const Case cases[] = {
      {"list_shots", R"({"scene_id":"nope"})", R"({"shots":[]})"},
      {"get_call_sheet_warnings", R"({"shoot_day_id":"d9"})", R"({"warnings":[]})"},
      {"get_overhead_power_summary", R"({"overhead_id":null})", R"({"overheads":[]})"},
      {"list_locations", "", R"({"locations":[]})"},
      {"list_lookbook_boards", "", R"({"boards":[]})"},
      {"list_budget_lines", "", R"({"accounts":{},"fringes":{},"lines":[],"variables":{}})"},
      {"list_purchase_orders_and_actuals", "", R"({"payments":{},"purchase_orders":{}})"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.tool, c.arguments), c.answer) << c.tool;
}

TEST_F(ReadTools, ShotFilterAbsentOrNullTakesEveryShot) {
  // These are three ways to leave the filter out: null arguments, an object without the member,
  // and the member given as null.
  for (const std::string_view arguments : {"", "{}", R"({"scene_id":null})"}) {
    const json::Value shots = *call("list_shots", arguments).find("shots");
    ASSERT_EQ(shots.as_array().size(), 2u) << arguments;
    EXPECT_EQ(shots.as_array()[0].find("details")->to_text(),
              R"({"lens_text":"35mm","subject":"Mara"})");
  }
  const json::Value only = *call("list_shots", R"({"scene_id":"s2"})").find("shots");
  ASSERT_EQ(only.as_array().size(), 1u);
  EXPECT_EQ(*only.as_array()[0].find("id"), json::Value("h2"));
  // Shot h2 has no entry among the shot details, so the member is present with a null value rather
  // than left out.
  EXPECT_EQ(*only.as_array()[0].find("details"), json::Value());
}

TEST_F(ReadTools, BoneyardStripsComeAfterScheduledOnesWhateverTheirPosition) {
  const json::Value board = call("get_stripboard");
  const auto& strips = board.find("strips")->as_array();
  ASSERT_EQ(strips.size(), 2u);
  // Each strip is serialized as an [id, strip] pair, so element 0 is the id.
  EXPECT_EQ(strips[0].as_array()[0], json::Value("st1"));
  EXPECT_EQ(strips[1].as_array()[0], json::Value("st0"));
  EXPECT_EQ(board.find("alternates")->to_text(), "[]");
  EXPECT_EQ(board.find("shoot_days")->as_array().size(), 2u);
}

// The expected text starts with active_revision_id although the tool lists id first: the JSON text
// orders keys by their bytes, not by insertion.
TEST_F(ReadTools, ProjectSummaryCountsAndKeysInByteOrder) {
  EXPECT_EQ(text("get_project_summary"),
            R"({"active_revision_id":null,"id":"p1","production_company":"","region":"US",)"
            R"("scene_count":2,"shoot_day_count":2,"shot_count":2,"title":"Harbour Lights"})");
}

TEST_F(ReadTools, CallSheetIsTheDaysHighestVersionUnderItsOwnId) {
  const json::Value day1 = call("get_call_sheet", R"({"shoot_day_id":"d1"})");
  EXPECT_EQ(*day1.find("shoot_day_id"), json::Value("d1"));
  // Checks the id together with the version, since the id is found separately from the sheet and
  // could come from another one.
  EXPECT_EQ(*day1.find("call_sheet")->find("id"), json::Value("c2"));
  EXPECT_EQ(*day1.find("call_sheet")->find("sheet")->find("version"), json::Value(2u));
  const json::Value day2 = call("get_call_sheet", R"({"shoot_day_id":"d2"})");
  // Day d2 exists but has no sheet, so the call succeeds with null and still returns the shoot
  // day.
  EXPECT_EQ(*day2.find("call_sheet"), json::Value());
  EXPECT_EQ(*day2.find("shoot_day")->find("day_num"), json::Value(2u));
}

TEST_F(ReadTools, DailyProgressShowsRecordedShotStatusesOrNull) {
  EXPECT_EQ(call("get_daily_progress", R"({"shoot_day_id":"d1"})").find("shot_statuses")->to_text(),
            R"({"h1":"Shot"})");
  const json::Value day2 = call("get_daily_progress", R"({"shoot_day_id":"d2"})");
  EXPECT_EQ(*day2.find("shot_statuses"), json::Value());
  EXPECT_EQ(*day2.find("progress")->find("shoot_day_id"), json::Value("d2"));
}

TEST_F(ReadTools, GearHasOneChecklistPerDayInDayOrderOrOneForTheFilter) {
  const json::Value all = *call("list_gear").find("checklists");
  ASSERT_EQ(all.as_array().size(), 2u);
  EXPECT_EQ(*all.as_array()[0].find("shoot_day_id"), json::Value("d1"));
  EXPECT_EQ(*all.as_array()[1].find("shoot_day_id"), json::Value("d2"));
  // A day without gear keeps its checklist, so an empty items list means nothing is needed, while
  // an unknown day is an error.
  EXPECT_EQ(text("list_gear", R"({"shoot_day_id":"d2"})"),
            R"({"checklists":[{"items":[],"shoot_day_id":"d2"}]})");
}

TEST_F(ReadTools, ReportsAndMoneyOnAProjectWithAnEmptyBudget) {
  const json::Value budget = call("get_budget_summary");
  EXPECT_EQ(*budget.find("currency"), json::Value("USD"));
  // With no lines the summary still succeeds, and the totals are numeric zeros rather than nulls.
  for (const std::string_view key : {"subtotal_cents", "contingency_cents", "total_cents"}) {
    EXPECT_EQ(*budget.find("summary")->find(key), json::Value(0u)) << key;
  }
  EXPECT_EQ(call("get_dood").find("day_ids")->to_text(), R"(["d1","d2"])");
  EXPECT_EQ(call("get_call_sheet_warnings").find("warnings")->as_array().size(), 2u);
  const json::Value people = *call("list_people").find("people");
  ASSERT_EQ(people.as_array().size(), 1u);
  EXPECT_EQ(people.as_array()[0].as_array()[0], json::Value("pe1"));
}

}  // namespace
}  // namespace kelvo::mcp
