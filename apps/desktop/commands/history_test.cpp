/*
 * Exercises applying, undoing and redoing edits through the app's named commands, comparing
 * replies, emitted events and the stored undo log. Helpers build a small edit and its JSON
 * arguments. Tests that look into the database or reopen the project close the app first by ending
 * its scope.
 */
#include "desktop/commands/history.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::TestApp;
using Emitted = testing::RecordingEvents::Emitted;

Command lamp(std::string_view id, std::string_view name = "Lamp") {
  return Command{command::SetElement{
      .id = std::string(id), .value = Element{.category = "Props", .name = std::string(name)}}};
}

// The source is raw JSON with its own quotes, which lets a test pass an unknown variant or the
// object form as well as a plain name.
std::string apply_args(const Command& command, std::string_view source = R"("Ui")") {
  return fmt::format(R"({{"command":{},"source":{}}})", json::to_text(command), source);
}

// The undo log's source column, oldest first.
std::string sources(const DiskProject& project) {
  return project.query_text(
      "SELECT group_concat(source, ',') FROM (SELECT source FROM undo_log ORDER BY seq)");
}

TEST(ApplyCommand, PublishesTheDepthsBeforeTheEventsItReturns) {
  DiskProject project;
  TestApp app(project.folder, true);
  const Reply reply = app.invoke("apply_command", apply_args(lamp("e1")));
  ASSERT_TRUE(reply.ok) << reply.json;
  EXPECT_NE(reply.json, "[]");
  // Two events are expected from one edit: the new depths first, then the same JSON list that the
  // caller got as its reply.
  const std::vector<Emitted> emitted = app.events.emitted();
  ASSERT_EQ(emitted.size(), 2u);
  EXPECT_EQ(emitted[0], (Emitted{"history-changed", R"({"undo_depth":1,"redo_depth":0})"}));
  EXPECT_EQ(emitted[1], (Emitted{"project-events", reply.json}));
  EXPECT_EQ(app.recent.noted().size(), 1u);
}

TEST(ApplyCommand, RefusesWithTheSentenceAndWritesNothing) {
  // The forbidden asset command stands last, behind two valid edits. The refusal must therefore
  // come from looking inside the batch, and the empty undo log below shows that the two edits
  // before it were not kept.
  const Command asset_in_batch{command::Batch{
      .commands = {
          lamp("e1"), lamp("e2"),
          Command{command::SetAsset{.id = std::string(64, 'a'), .value = ProjectAsset{}}}}}};
  struct Case {
    std::string_view fault;
    std::string args;
    Reply reply;
  };
  const Case cases[] = {
      {"asset set through a batch", apply_args(asset_in_batch),
       failure_reply(ErrorForm::Message, "Use the project asset import command.")},
      {"empty batch", apply_args(Command{command::Batch{}}),
       failure_reply(ErrorForm::Message, "A command batch cannot be empty.")},
      {"validation refusal, bare", apply_args(Command{command::RainSwapDay{.shoot_day_id = "d1"}}),
       failure_reply(ErrorForm::Message, "Select at least one cover scene.")},
      {"the MCP source", apply_args(lamp("e1"), R"("Mcp")"),
       dispatch_failure("invalid args `source` for command `apply_command`: unknown variant `Mcp`, "
                        "expected `Ui` or `Keyboard`")},
      {"no source", fmt::format(R"({{"command":{}}})", json::to_text(lamp("e1"))),
       dispatch_failure(missing_argument("source", "apply_command"))},
  };
  DiskProject project;
  {
    TestApp app(project.folder, true);
    // All cases share one app, so the depths and events checked after the loop cover every refusal
    // together.
    for (const Case& c : cases) {
      EXPECT_EQ(app.invoke("apply_command", c.args), c.reply) << c.fault;
    }
    EXPECT_EQ(app.invoke("get_history_status"),
              (Reply{.ok = true, .json = R"({"undo_depth":0,"redo_depth":0})"}));
    EXPECT_TRUE(app.events.emitted().empty());
  }
  // The count is cast to text because the query helper is compared with a string.
  EXPECT_EQ(project.query_text("SELECT CAST(count(*) AS TEXT) FROM undo_log"), "0");
}

TEST(ApplyCommand, RecordsTheSourceInTheHistory) {
  DiskProject project;
  {
    TestApp app(project.folder, true);
    ASSERT_TRUE(app.invoke("apply_command", apply_args(lamp("e1"), R"("Keyboard")")).ok);
    // A variant without data may also arrive as an object with a null value; it is recorded just
    // like the plain name.
    ASSERT_TRUE(app.invoke("apply_command", apply_args(lamp("e2"), R"({"Ui":null})")).ok);
  }
  EXPECT_EQ(sources(project), "keyboard,ui");
}

TEST(ApplyCommand, ARefusedReadOnlyProjectSaysToReopen) {
  DiskProject project;
  // The second argument is false here, which opens the project read-only; the other tests pass
  // true to be able to edit.
  TestApp app(project.folder, false);
  EXPECT_EQ(app.invoke("apply_command", apply_args(lamp("e1"))),
            failure_reply(ErrorForm::Message, "Reopen the project to edit it."));
}

TEST(UndoRedo, DepthsFollowTheHistoryAndSurviveReopening) {
  DiskProject project;
  const auto status = [](TestApp& app) { return app.invoke("get_history_status").json; };
  {
    TestApp app(project.folder, true);
    ASSERT_TRUE(app.invoke("apply_command", apply_args(lamp("e1"))).ok);
    ASSERT_TRUE(app.invoke("apply_command", apply_args(lamp("e2"))).ok);
    // Drops the events of the two edits, so that positions 0 and 1 below belong to the undo.
    app.events.clear();
    const Reply undone = app.invoke("undo");
    ASSERT_TRUE(undone.ok) << undone.json;
    EXPECT_EQ(app.events.emitted().at(0),
              (Emitted{"history-changed", R"({"undo_depth":1,"redo_depth":1})"}));
    EXPECT_EQ(app.events.emitted().at(1), (Emitted{"project-events", undone.json}));
    EXPECT_EQ(status(app), R"({"undo_depth":1,"redo_depth":1})");
  }
  {
    // A second app on the same folder must find one edit applied and one undone, which shows that
    // the depths come from the stored project and not from memory.
    TestApp app(project.folder, true);
    EXPECT_EQ(status(app), R"({"undo_depth":1,"redo_depth":1})");
    ASSERT_TRUE(app.invoke("redo").ok);
    EXPECT_EQ(status(app), R"({"undo_depth":2,"redo_depth":0})");
    ASSERT_TRUE(app.invoke("undo").ok);
    // The steps run from 2 and 0 after the redo to 1 and 1 after the undo. The new edit then gives
    // 2 and 0: it adds one applied step and discards the edit that could have been redone.
    ASSERT_TRUE(app.invoke("apply_command", apply_args(lamp("e3"))).ok);
    EXPECT_EQ(status(app), R"({"undo_depth":2,"redo_depth":0})");
  }
}

TEST(UndoRedo, NothingToReplayIsAnEmptyListAndNoEvent) {
  DiskProject project;
  TestApp app(project.folder, true);
  // On a fresh project both directions have nothing to replay, and this counts as success, not as
  // a refusal.
  for (const std::string_view name : {"undo", "redo"}) {
    EXPECT_EQ(app.invoke(name), (Reply{.ok = true, .json = "[]"})) << name;
  }
  EXPECT_TRUE(app.events.emitted().empty());
  EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":0,"redo_depth":0})");
}

}  // namespace
}  // namespace kelvo::desktop
