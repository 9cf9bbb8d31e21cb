/*
 * Runs the starter command end to end through the test app, with small builders that write starter
 * JSON and command arguments as text. The tests read results back through the snapshot, history
 * and server status commands, not from the bundle itself. Between them they cover the three
 * starter kinds, the discard token, the refusals with their order and limits, and the stop of a
 * running server. The discard tests depend on call order, since each opened sandbox is the unsaved
 * work that the next call must ask about.
 */
#include "desktop/import/starter_bundle.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::desktop::imports {
namespace {

using testing::TestApp;

// Two scene headings, which is the scene count expected after the import.
constexpr std::string_view fountain =
    "INT. HOSPITAL CORRIDOR - NIGHT #1#\n\nLights hum.\n\nNURSE\nRoom four is awake.\n\n"
    "EXT. PARKING LOT - DAWN #2#\n\nThe DOCTOR smokes.\n";

std::string script_starter() {
  return fmt::format(R"({{"version":1,"format":"Fountain","source":{}}})",
                     json::to_text(std::string(fountain)));
}

// Two groups; 2 x 15,000 + 1 x 2,500 = 32,500 cents.
std::string budget_starter(std::string_view total = "32500", std::string_view quantity = "2",
                           std::string_view rate = "15000", std::string_view line_extra = "",
                           std::string_view version = "1") {
  // Arguments go in as raw JSON text, so a test can pass a negative number or a whole extra key;
  // line_extra follows rate_cents directly and must bring its own leading comma. The spaces around
  // the first group name are there to be trimmed.
  return fmt::format(
      R"({{"version":{},"format":"Budget","title":"Pilot","total_cents":{},"groups":[)"
      R"({{"name":" Above the line ","lines":[{{"code":"1100","description":"Writer",)"
      R"("quantity":{},"rate_cents":{}{}}}]}},)"
      R"({{"name":"Crew","lines":[{{"code":"2100","description":"Grip","quantity":1,)"
      R"("rate_cents":2500}}]}}]}})",
      version, total, quantity, rate, line_extra);
}

// The phone lands between quotes without escaping, so it must be text that needs none. Company and
// the first crew row are padded to show trimming.
std::string call_sheet_starter(std::string_view hospital_phone = "999") {
  return fmt::format(
      R"({{"version":1,"format":"CallSheet","title":"Harbour","details":{{"day":3,)"
      R"("date":"2026-09-01","call":"07:00:00.0","company":" Co ","location":"Dock",)"
      R"("address":"1 Quay","lat":51.5,"lng":-0.1,"utc_offset_minutes":60,"parking":"Lot B",)"
      R"("hospital_name":"St Mary","hospital_address":"2 Road","hospital_phone":"{}",)"
      R"("hospital_hours":"","safety":"Hard hats","notes":"Bring layers","crew":[)"
      R"({{"department":" Grip ","name":" Gus ","call":"06:30:00.0"}},)"
      R"({{"department":"Camera","name":"Cam","call":"07:15:00.0"}}]}}}})",
      hospital_phone);
}

// Title and contents are escaped here, but confirmation is inserted as it stands: pass null or a
// string that already has its quotes.
std::string args(std::string_view title, const std::string& contents,
                 std::string_view confirmation = "null") {
  return fmt::format(R"({{"title":{},"contents":{},"confirmation":{}}})",
                     json::to_text(std::string(title)), json::to_text(contents), confirmation);
}

// Dereferences the parse result unchecked, so it suits only a reply known to be a snapshot.
ProjectSnapshot snapshot(TestApp& app) {
  return *json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json);
}

// One app opens the three kinds in turn, each replacing the one before, so later steps rely on the
// earlier ones having succeeded.
TEST(OpenScriptStarter, OpensEachKindAsASeededSandbox) {
  TestApp app;
  const Reply script = app.invoke("open_script_starter", args("  Night Shift ", script_starter()));
  ASSERT_EQ(script.json, R"({"state":"opened"})");
  ProjectSnapshot opened = snapshot(app);
  EXPECT_EQ(opened.project.title, "Night Shift");
  EXPECT_EQ(opened.scenes.size(), 2u);
  // The whole script import counts as one undo step.
  EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":1,"redo_depth":0})");

  // A fresh starter sandbox counts as unsaved: the next one asks first.
  const Reply ask = app.invoke("open_script_starter", args("Pilot", budget_starter()));
  ASSERT_TRUE(ask.json.starts_with(R"({"state":"confirm_discard","token":")")) << ask.json;
  // to_text gives the token as JSON with its quotes, the form that args expects.
  const std::string token = json::parse(ask.json)->find("token")->to_text();
  // Asking has not replaced anything yet.
  EXPECT_EQ(snapshot(app).project.title, "Night Shift");
  ASSERT_EQ(app.invoke("open_script_starter", args("Pilot", budget_starter(), token)).json,
            R"({"state":"opened"})");
  opened = snapshot(app);
  EXPECT_EQ(opened.project.title, "Pilot");
  const auto& budget = opened.budget;
  ASSERT_EQ(budget.groups.size(), 2u);
  // Ids are built from zero-based positions: account-1-0 is the first line of the second group,
  // and line-0-0 the first line of the first.
  EXPECT_EQ(budget.groups.at("group-0"), (BudgetGroup{.name = "Above the line", .position = 0}));
  EXPECT_EQ(budget.accounts.at("account-1-0").code, "2100");
  EXPECT_EQ(budget.accounts.at("account-1-0").group_id, "group-1");
  const BudgetLine& writer = budget.lines.at("line-0-0");
  // Quantities are stored in hundredths, so 2 becomes 200.
  EXPECT_EQ(writer.quantity_hundredths, 200u);
  EXPECT_EQ(writer.rate_cents, 15'000);
  // The starter names no unit; Each is what the import fills in.
  EXPECT_EQ(writer.unit, BudgetUnit::Each);
  EXPECT_EQ(writer.account_id, "account-0-0");

  const Reply again = app.invoke("open_script_starter", args("Harbour", call_sheet_starter()));
  // The budget sandbox is unsaved in its turn, so a new token is needed.
  const std::string second = json::parse(again.json)->find("token")->to_text();
  ASSERT_EQ(app.invoke("open_script_starter", args("Harbour", call_sheet_starter(), second)).json,
            R"({"state":"opened"})");
  opened = snapshot(app);
  EXPECT_EQ(opened.project.prodco, "Co");
  ASSERT_EQ(opened.locations.size(), 1u);
  EXPECT_EQ(opened.locations[0].first, "web-location");
  ASSERT_EQ(opened.shoot_days.size(), 1u);
  EXPECT_EQ(opened.shoot_days[0].first, "web-shoot-day");
  EXPECT_EQ(opened.shoot_days[0].second.day_num, 3u);
  ASSERT_EQ(opened.people.size(), 2u);
  for (const auto& [id, person] : opened.people) {
    if (id != "web-crew-1") continue;
    EXPECT_EQ(person.name, "Gus");
    EXPECT_EQ(person.dept, "Grip");
    EXPECT_EQ(person.role_preset, RolePreset::CrewDayScoped);
  }
  ASSERT_EQ(opened.call_sheets.size(), 1u);
  EXPECT_EQ(opened.call_sheets[0].first, "web-call-sheet");
  // The second crew row has the call 07:15, which shows that its id and time were paired by
  // position.
  EXPECT_EQ(opened.call_sheets[0].second.crew_calls.at("web-crew-2").call,
            *Time::from_hms_nano(7, 15, 0, 0));
}

// A token can fail in two ways: with nothing to discard the reply is project_changed, and with
// unsaved work a wrong token brings the question again.
TEST(OpenScriptStarter, ATokenThatNoLongerFitsOpensNothing) {
  TestApp app;
  const std::string before = app.invoke("get_project_snapshot").json;
  // Nothing to discard, yet a token: the confirmed situation is gone.
  EXPECT_EQ(app.invoke("open_script_starter", args("Pilot", budget_starter(), R"("stale")")).json,
            R"({"state":"project_changed"})");
  // Comparing the whole snapshot text catches a change in any part of it.
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before);
  ASSERT_EQ(app.invoke("open_script_starter", args("Pilot", budget_starter())).json,
            R"({"state":"opened"})");
  // The sandbox opened just above is now the unsaved work, so this token is tested against a real
  // question.
  const Reply wrong = app.invoke("open_script_starter", args("Next", budget_starter(), R"("x")"));
  EXPECT_TRUE(wrong.json.starts_with(R"({"state":"confirm_discard")")) << wrong.json;
  EXPECT_EQ(snapshot(app).project.title, "Pilot");
}

// The first case is wrong in both title and contents, and the title's sentence is expected, which
// fixes the order of those checks.
TEST(OpenScriptStarter, RefusesBadStartersInOrderAndKeepsTheOpenProject) {
  TestApp app;
  const std::string before = app.invoke("get_project_snapshot").json;
  struct Case {
    std::string_view fault;
    std::string title;
    std::string contents;
    std::string sentence;
  };
  const std::string text_rule =
      "A budget starter text field is blank, too long, or contains control characters.";
  const std::string shape = "A budget starter needs 1 to 32 groups and 1 to 200 lines.";
  const std::string quantity = "Use a positive quantity in each budget starter line.";
  const std::string amount = "A budget starter amount is outside the supported range.";
  // Most cases break one rule and keep the rest valid. Quantity 0 comes with total 2500, the sum
  // of the remaining line, so the total is not at fault. 42,949,673 x 100 = 4,294,967,300 is just
  // over the 32-bit maximum of 4,294,967,295. 2 x 500,000,000,000,000 is 10^15 cents, past the
  // accepted range. The amount cases declare totals that do not match either, so they also show
  // that amounts are judged before the total.
  const Case cases[] = {
      {"blank title, before the text is read", "   ", "{",
       "Choose a project name of up to 200 bytes."},
      {"title over 200 bytes", std::string(201, 'a'), script_starter(),
       "Choose a project name of up to 200 bytes."},
      {"control character in the title", "Pi\x7Flot", script_starter(),
       "Choose a project name of up to 200 bytes."},
      {"over 16 MiB", "Pilot", std::string(16 * 1024 * 1024 + 1, ' '),
       "The desktop starter file is too large."},
      {"no format", "Pilot", R"({"title":"x"})", "missing field `format` at line 1 column 13"},
      {"budget over 64 KiB", "Pilot",
       R"({"format":"Budget","pad":")" + std::string(65'536, 'x') + R"("})",
       "Budget starters must be 64 KiB or smaller."},
      {"unknown key in a line", "Pilot", budget_starter("32500", "2", "15000", R"(,"fringe":1)"),
       "unknown field `fringe`"},
      {"version 2", "Pilot", budget_starter("32500", "2", "15000", "", "2"),
       "Unsupported budget starter version."},
      {"quantity 0", "Pilot", budget_starter("2500", "0"), quantity},
      {"quantity times 100 over 32 bits", "Pilot", budget_starter("32500", "42949673"), quantity},
      {"negative rate", "Pilot", budget_starter("32500", "2", "-1"), amount},
      {"product overflows 64 bits", "Pilot", budget_starter("0", "42949672", "9223372036854775807"),
       amount},
      {"amount above the range", "Pilot", budget_starter("0", "2", "500000000000000"), amount},
      {"total differs", "Pilot", budget_starter("32501"),
       "Budget starter lines do not match the declared total."},
      {"blank group name", "Pilot",
       R"({"version":1,"format":"Budget","title":"T","total_cents":0,"groups":[{"name":" ",)"
       R"("lines":[{"code":"1","description":"d","quantity":1,"rate_cents":0}]}]})",
       text_rule},
      {"empty group", "Pilot",
       R"({"version":1,"format":"Budget","title":"T","total_cents":0,"groups":[{"name":"G",)"
       R"("lines":[]}]})",
       shape},
      {"no groups", "Pilot",
       R"({"version":1,"format":"Budget","title":"T","total_cents":0,"groups":[]})", shape},
      {"hospital without a phone", "Harbour", call_sheet_starter(" "),
       "Enter an ER name, address, and phone before sharing or importing this call sheet."},
  };
  for (const Case& c : cases) {
    const Reply reply = app.invoke("open_script_starter", args(c.title, c.contents));
    EXPECT_FALSE(reply.ok) << c.fault;
    // Searches for the sentence inside the reply, since the reply wraps it in JSON.
    EXPECT_NE(reply.json.find(c.sentence), std::string::npos) << c.fault << ": " << reply.json;
  }
  // One comparison after the loop covers all the cases, as none may leave a change.
  EXPECT_EQ(app.invoke("get_project_snapshot").json, before);
}

// The other side of the quantity limit: 42,949,672 x 100 = 4,294,967,200 still fits in 32 bits.
// With rate 0 that line adds nothing, so the total is the second line's 2500.
TEST(OpenScriptStarter, AcceptsTheLargestQuantityAndAZeroRate) {
  TestApp app;
  ASSERT_EQ(
      app.invoke("open_script_starter", args("Pilot", budget_starter("2500", "42949672", "0")))
          .json,
      R"({"state":"opened"})");
  EXPECT_EQ(snapshot(app).budget.lines.at("line-0-0").quantity_hundredths, 4'294'967'200u);
}

// The project is on disk, so it opens without a confirmation and the call goes on to stop the
// server.
TEST(OpenScriptStarter, StopsARunningMcpServerFirst) {
  testing::DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_TRUE(app.invoke("start_mcp").ok);
  ASSERT_EQ(app.invoke("open_script_starter", args("Night Shift", script_starter())).json,
            R"({"state":"opened"})");
  // Asked after the replacement, so the stopped state has outlasted the change of project.
  EXPECT_EQ(json::parse(app.invoke("get_mcp_status").json)->find("state")->to_text(),
            R"({"state":"stopped"})");
  EXPECT_EQ(snapshot(app).project.title, "Night Shift");
}

}  // namespace
}  // namespace kelvo::desktop::imports
