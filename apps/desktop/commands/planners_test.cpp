/*
 * Checks the planner commands end to end: a project folder is seeded with commands, a planner is
 * invoked by name, and the outcome is read from the reply, the recorded events, the history depths
 * or the database itself. Seeding makes one undo step and leaves no recorded events, so later
 * counts belong to the planner call.
 */
#include "desktop/commands/planners.hpp"

#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/edits.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::element;
using testing::scene;
using testing::seed;
using testing::strip;
using testing::TestApp;

// Two scenes, each with a strip that is on no shoot day yet.
std::vector<Command> two_boneyard_scenes() {
  return {scene("sa", 4), scene("sb", 4), strip("a", 0, "sa"), strip("b", 1, "sb")};
}

// The cast makes the count a text value, which is what query_text hands back. The table name goes
// into the SQL as it stands.
std::string count(const DiskProject& project, std::string_view table) {
  return project.query_text(fmt::format("SELECT CAST(count(*) AS TEXT) FROM {}", table));
}

// Each pass plans in a fresh project, so the second plan cannot be affected by the first. The
// replies are compared as whole texts, which also requires anything generated in them to match.
TEST(AutoScheduleBoneyard, AbsentAndNullTargetsPlanAlikeAndOneUndoTakesThePlanBack) {
  std::vector<std::string> plans;
  for (std::string_view args : {"{}", R"({"targetEighthsPerDay":null})"}) {
    DiskProject project;
    TestApp app(project.folder, true);
    ASSERT_EQ(seed(app, two_boneyard_scenes()), "");
    const Reply planned = app.invoke("auto_schedule_boneyard", args);
    ASSERT_TRUE(planned.ok) << planned.json;
    plans.push_back(planned.json);
    // Depth 2 is the seed plus the whole plan. The undo below moves one step across and gives 1
    // and 1, though the plan touches several rows.
    EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":2,"redo_depth":0})");
    EXPECT_EQ(app.events.emitted().front().name, "history-changed");
    ASSERT_TRUE(app.invoke("undo").ok);
    EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":1,"redo_depth":1})");
  }
  EXPECT_EQ(plans[0], plans[1]);
}

TEST(AutoScheduleBoneyard, PlacesEveryStripAsOneUiStep) {
  DiskProject project;
  {
    // The app is destroyed at the end of this block, so the queries after it read what reached the
    // disk.
    TestApp app(project.folder, true);
    ASSERT_EQ(seed(app, two_boneyard_scenes()), "");
    ASSERT_TRUE(app.invoke("auto_schedule_boneyard", R"({"targetEighthsPerDay":4})").ok);
  }
  EXPECT_EQ(count(project, "shoot_days"), "2");
  // A strip still in the boneyard has no shoot day, so zero such rows means that both were placed.
  EXPECT_EQ(project.query_text(
                "SELECT CAST(count(*) AS TEXT) FROM strip_items WHERE shoot_day_id IS NULL"),
            "0");
  // The highest seq is the latest logged edit, here the plan and not the seed.
  EXPECT_EQ(project.query_text("SELECT source FROM undo_log ORDER BY seq DESC LIMIT 1"), "ui");
}

TEST(AutoScheduleBoneyard, RefusesWithTheSentence) {
  struct Case {
    std::string_view fault;
    std::vector<Command> project;
    std::string_view args;
    std::string_view reply;  // the JSON sent, or the start of the shell's own text
  };
  // Refusals come in two shapes. A target of 0 is a valid unsigned number, so it reaches the
  // planner and is refused with a Message object. Targets of -1 and 1.5 fail while the arguments
  // are read and give a plain JSON string, whose opening quote is part of the expected text.
  const Case cases[] = {
      {"target 0", two_boneyard_scenes(), R"({"targetEighthsPerDay":0})",
       R"({"Message":"Invalid command: The scheduling target must be at least 1/8 page."})"},
      {"only omitted scenes",
       {scene("sa", 4, SceneStatus::Omitted), strip("a", 0, "sa")},
       "{}",
       R"({"Message":"Invalid command: There are no unscheduled scenes in the Boneyard."})"},
      {"negative target", two_boneyard_scenes(), R"({"targetEighthsPerDay":-1})",
       "\"invalid args `targetEighthsPerDay` for command `auto_schedule_boneyard`: "},
      {"fractional target", two_boneyard_scenes(), R"({"targetEighthsPerDay":1.5})",
       "\"invalid args `targetEighthsPerDay` for command `auto_schedule_boneyard`: "},
  };
  for (const Case& c : cases) {
    DiskProject project;
    TestApp app(project.folder, true);
    ASSERT_EQ(seed(app, c.project), "") << c.fault;
    const Reply reply = app.invoke("auto_schedule_boneyard", c.args);
    EXPECT_FALSE(reply.ok) << c.fault;
    // Only the start is compared, because the argument errors go on with a detail that the table
    // leaves out.
    EXPECT_TRUE(reply.json.starts_with(c.reply)) << c.fault << ": " << reply.json;
    EXPECT_TRUE(app.events.emitted().empty()) << c.fault;
    // Depth 1 is the seed alone: a refused plan adds no history.
    EXPECT_EQ(app.invoke("get_history_status").json, R"({"undo_depth":1,"redo_depth":0})")
        << c.fault;
  }
}

TEST(MergeElements, FoldsTheSourceIntoTheTargetAsOneUiStep) {
  DiskProject project;
  {
    TestApp app(project.folder, true);
    ASSERT_EQ(seed(app, {element("e1", "Props"), element("e2", "Props")}), "");
    const Reply merged = app.invoke("merge_elements", R"({"sourceId":"e1","targetId":"e2"})");
    ASSERT_TRUE(merged.ok) << merged.json;
  }
  // group_concat joins all the ids, so a surviving e1 would show up in this text as well.
  EXPECT_EQ(project.query_text("SELECT group_concat(id) FROM elements"), "e2");
  EXPECT_EQ(project.query_text("SELECT source FROM undo_log ORDER BY seq DESC LIMIT 1"), "ui");
}

TEST(MergeElements, RefusesWithThePlannersSentence) {
  struct Case {
    std::string_view args;
    std::string_view message;
  };
  const Case cases[] = {
      {R"({"sourceId":"e1","targetId":"e1"})",
       "Invalid command: Choose two different elements to merge."},
      {R"({"sourceId":"nope","targetId":"e1"})",
       "Invalid command: The source element could not be found."},
      {R"({"sourceId":"e1","targetId":"nope"})",
       "Invalid command: The target element could not be found."},
      {R"({"sourceId":"e1","targetId":"w1"})",
       "Invalid command: Only elements in the same category can be merged."},
  };
  // One project serves all the cases, since a refusal changes nothing that the next case relies
  // on.
  DiskProject project;
  TestApp app(project.folder, true);
  ASSERT_EQ(seed(app, {element("e1", "Props"), element("w1", "Wardrobe")}), "");
  for (const Case& c : cases) {
    EXPECT_EQ(app.invoke("merge_elements", c.args),
              failure_reply(ErrorForm::Message, std::string(c.message)))
        << c.args;
  }
  // A missing argument is caught before the planner runs and has its own form of reply.
  EXPECT_EQ(app.invoke("merge_elements", R"({"sourceId":"e1"})"),
            dispatch_failure(missing_argument("targetId", "merge_elements")));
  EXPECT_TRUE(app.events.emitted().empty());
}

}  // namespace
}  // namespace kelvo::desktop
