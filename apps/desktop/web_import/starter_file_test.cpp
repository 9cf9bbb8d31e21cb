#include "desktop/web_import/starter_file.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/files.hpp"
#include "desktop/testing/test_app.hpp"
#include "store/testing/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kelvo::desktop::web_import {
namespace {

namespace fs = std::filesystem;
using testing::TestApp;

constexpr std::string_view budget =
    R"({"version":1,"format":"Budget","title":"Pilot","total_cents":2500,"groups":[)"
    R"({"name":"Crew","lines":[{"code":"2100","description":"Grip","quantity":1,)"
    R"("rate_cents":2500}]}]})";
constexpr std::string_view no_such_file = "No such file or directory";

const MessageButtons confirm_buttons{.accept = "Open sandbox", .cancel = "Cancel"};

MessageRequest confirmation(std::string_view text, MessageKind kind) {
  return MessageRequest{.title = "Open project starter",
                        .text = std::string(text),
                        .kind = kind,
                        .buttons = confirm_buttons};
}

MessageRequest error_dialog(std::string_view text) {
  return MessageRequest{.text = std::string(text), .kind = MessageKind::Error};
}

std::string title_of(TestApp& app) {
  return json::from_text<ProjectSnapshot>(app.invoke("get_project_snapshot").json)->project.title;
}

TEST(StarterKindOfFormat, NamesOnlyTheTwoDesktopKindsExactly) {
  EXPECT_EQ(kind("CallSheet"), StarterKind::CallSheet);
  EXPECT_EQ(kind("Budget"), StarterKind::Budget);
  for (const std::string_view other : {"callsheet", "budget", "Fountain", ""}) {
    EXPECT_EQ(kind(other), std::nullopt) << other;
  }
}

TEST(StarterFileRead, ChecksTheNameTheFileAndTheHeaderInOrder) {
  const store::testing::TempDir dir;
  const auto at = [&](std::string_view name, std::string_view text) {
    testing::write(dir.path() / name, text);
    return dir.path() / name;
  };
  std::string exact = R"({"format":"Budget"})";
  exact.append(65'536 - exact.size(), ' ');
  fs::create_directory(dir.path() / "folder.kelvo-starter.json");
  struct Case {
    fs::path path;
    StarterKind kind;
    std::string outcome;  // the title read, or the error
    bool read;
  };
  const Case cases[] = {
      {at("Night-Shoot.kelvo-starter.json", budget), StarterKind::Budget, "Pilot", true},
      {at("Day-1-Unit-B.kelvo-starter.json", R"({"format":"Budget"})"), StarterKind::Budget,
       "Day 1 Unit B", true},
      {at("Loud.KELVO-STARTER.JSON", R"({"format":"CallSheet","title":null})"),
       StarterKind::CallSheet, "Loud", true},
      {at("blank.kelvo-starter.json", R"({"title":"  ","format":"Budget"})"), StarterKind::Budget,
       "  ", true},
      {at("exact.kelvo-starter.json", exact), StarterKind::Budget, "exact", true},
      {at("over.kelvo-starter.json", exact + " "), StarterKind::Budget,
       "The desktop starter file is too large.", false},
      {at("budget.json", budget), StarterKind::Budget, "Choose a .kelvo-starter.json file.", false},
      {dir.path() / "folder.kelvo-starter.json", StarterKind::Budget,
       "Choose a .kelvo-starter.json file.", false},
      {dir.path() / "gone.kelvo-starter.json", StarterKind::Budget, std::string(no_such_file),
       false},
      {dir.path() / "gone.json", StarterKind::Budget, "Choose a .kelvo-starter.json file.", false},
      {dir.path() / "bad\xff.kelvo-starter.json", StarterKind::Budget,
       "Choose a desktop starter file.", false},
      {at("kind.kelvo-starter.json", R"({"format":"CallSheet"})"), StarterKind::Budget,
       "The selected file is a different kind of desktop starter.", false},
      {at("lower.kelvo-starter.json", R"({"format":"callsheet"})"), StarterKind::CallSheet,
       "The selected file is a different kind of desktop starter.", false},
      {at("script.kelvo-starter.json", R"({"format":"Fountain"})"), StarterKind::Budget,
       "The selected file is a different kind of desktop starter.", false},
      {at("headless.kelvo-starter.json", R"({"title":"x"})"), StarterKind::Budget,
       "missing field `format` at line 1 column 13", false},
      {at("bytes.kelvo-starter.json", "{\"format\":\"Budget\",\"title\":\"\xff\"}"),
       StarterKind::Budget, "stream did not contain valid UTF-8", false},
  };
  for (const Case& c : cases) {
    const auto read = web_import::read(c.path, c.kind);
    EXPECT_EQ(read.has_value(), c.read) << c.path;
    EXPECT_EQ(read ? read->title : read.error(), c.outcome) << c.path;
  }
  EXPECT_EQ(web_import::read(dir.path() / "exact.kelvo-starter.json", StarterKind::Budget)
                ->contents.size(),
            65'536u);
}

// A budget starter on disk, chosen in the file panel.
class NativeRoute : public ::testing::Test {
 protected:
  void choose(std::string_view text, std::string_view name = "Pilot.kelvo-starter.json") {
    testing::write(dir_.path() / name, text);
    app_.dialogs.choose(dir_.path() / name);
  }

  store::testing::TempDir dir_;
  TestApp app_;
};

TEST_F(NativeRoute, OpensTheConfirmedStarterAndClosesTheWindow) {
  choose(budget);
  app_.messages.script(testing::ScriptedMessages::Step::Accept);
  open_native(app_.app(), StarterKind::Budget);
  EXPECT_EQ(title_of(app_), "Pilot");
  EXPECT_EQ(app_.dialogs.shown(),
            (std::vector{PanelRequest{
                .mode = PanelMode::File,
                .title = "Open budget starter",
                .filters = {PanelFilter{.name = "Starter JSON", .extensions = {"json"}}}}}));
  EXPECT_EQ(app_.messages.shown(),
            std::vector{confirmation("Open \u201cPilot\u201d as a new in-memory sandbox?",
                                     MessageKind::Info)});
  EXPECT_EQ(app_.windows.calls(),
            (std::vector<std::string>{"find web-import", "create web-import", "find web-import",
                                      "close web-import"}));
  EXPECT_FALSE(app_.windows.is_open("web-import"));

  // The fresh sandbox counts as unsaved: the next starter warns first.
  choose(R"({"version":1,"format":"Budget","title":"Second","total_cents":100,"groups":[)"
         R"({"name":"Crew","lines":[{"code":"1","description":"Gaffer","quantity":1,)"
         R"("rate_cents":100}]}]})",
         "Second.kelvo-starter.json");
  app_.messages.script(testing::ScriptedMessages::Step::Accept);
  open_native(app_.app(), StarterKind::Budget);
  EXPECT_EQ(app_.messages.shown().back(),
            confirmation("Open \u201cSecond\u201d as a new in-memory sandbox?\n\nUnsaved changes "
                         "in the current sandbox will be discarded.",
                         MessageKind::Warning));
  EXPECT_EQ(title_of(app_), "Second");
}

TEST_F(NativeRoute, ACancelLeavesTheProjectAndShowsNoDialog) {
  // The file panel cancelled, then the confirmation.
  open_native(app_.app(), StarterKind::Budget);
  EXPECT_EQ(app_.messages.shown(), std::vector<MessageRequest>{});
  choose(budget);
  app_.messages.script(testing::ScriptedMessages::Step::Cancel);
  open_native(app_.app(), StarterKind::Budget);
  EXPECT_EQ(app_.messages.shown().size(), 1u);
  EXPECT_EQ(title_of(app_), "Night Shift");
  EXPECT_TRUE(app_.windows.is_open("web-import")) << "only an opening closes the window";
}

TEST_F(NativeRoute, ShowsEachFailureInAnErrorDialogAndOpensNothing) {
  struct Case {
    std::string_view name;
    std::string_view text;
    StarterKind kind;
    std::string_view error;
  };
  const Case cases[] = {
      {"Sheet.kelvo-starter.json", R"({"format":"CallSheet"})", StarterKind::Budget,
       "The selected file is a different kind of desktop starter."},
      {"Blank.kelvo-starter.json",
       R"({"title":"   ","version":1,"format":"Budget","total_cents":0,"groups":[]})",
       StarterKind::Budget, "Choose a project name of up to 200 bytes."},
      {"Empty.kelvo-starter.json",
       R"({"version":1,"format":"Budget","title":"E","total_cents":0,"groups":[]})",
       StarterKind::Budget, "A budget starter needs 1 to 32 groups and 1 to 200 lines."},
  };
  for (const Case& c : cases) {
    TestApp app;
    testing::write(dir_.path() / c.name, c.text);
    app.dialogs.choose(dir_.path() / c.name);
    open_native(app.app(), c.kind);
    // Nothing was asked before the sandbox was built.
    EXPECT_EQ(app.messages.shown(), std::vector{error_dialog(c.error)}) << c.name;
    EXPECT_EQ(title_of(app), "Night Shift") << c.name;
  }
}

TEST_F(NativeRoute, EndsWithTheServicesOwnFailures) {
  {
    TestApp app;
    app.windows.fail("create", "no display");
    open_native(app.app(), StarterKind::CallSheet);
    EXPECT_EQ(app.messages.shown(), std::vector{error_dialog("no display")});
    EXPECT_EQ(app.dialogs.shown(), std::vector<PanelRequest>{}) << "no panel after a failed window";
  }
  {
    TestApp app;
    app.dialogs.script({.kind = testing::ScriptedDialogs::Step::Kind::Drop});
    open_native(app.app(), StarterKind::Budget);
    EXPECT_EQ(app.messages.shown(), std::vector{error_dialog("channel closed")});
  }
  choose(budget);
  app_.messages.script(testing::ScriptedMessages::Step::Drop);
  open_native(app_.app(), StarterKind::Budget);
  EXPECT_EQ(app_.messages.shown().back(), error_dialog("channel closed"));
  EXPECT_EQ(title_of(app_), "Night Shift");
}

TEST_F(NativeRoute, RunsOnceAtATimeAndFreesItsTurnOnEveryExit) {
  app_.dialogs.script({.kind = testing::ScriptedDialogs::Step::Kind::Hold});
  std::jthread first([this] { open_native(app_.app(), StarterKind::Budget); });
  app_.dialogs.wait_held(1);
  // A second link while the first panel is open does nothing at all.
  open_native(app_.app(), StarterKind::CallSheet);
  EXPECT_EQ(app_.dialogs.shown().size(), 1u);
  ASSERT_TRUE(app_.dialogs.release(std::nullopt));
  first.join();
  // The cancelled route gave its turn back, and so does a failed one.
  choose("{}", "Broken.kelvo-starter.json");
  open_native(app_.app(), StarterKind::Budget);
  open_native(app_.app(), StarterKind::Budget);
  EXPECT_EQ(app_.dialogs.shown().size(), 3u);
}

}  // namespace
}  // namespace kelvo::desktop::web_import
