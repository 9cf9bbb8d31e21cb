/*
 * Checks the snapshot command on a project with one element: a plain one must survive the trip
 * through JSON, and one with too large a number must be refused.
 */
#include "desktop/commands/project_snapshot.hpp"

#include "core/json/json.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace kelvo::desktop {
namespace {

using store::executor::HistorySource;
using testing::TestApp;

// Applies the command directly to the bundle's executor, bypassing the app's dispatch. The session
// lock is released on return, before the test invokes anything.
void apply_edit(TestApp& app, const Command& command) {
  auto session = app.app().lock_session();
  auto bundle = session->editable_bundle();
  ASSERT_TRUE(bundle) << bundle.error();
  ASSERT_TRUE((*bundle)->executor().apply(command, HistorySource::Ui));
}

TEST(GetProjectSnapshot, AnswersTheSnapshotsJson) {
  TestApp app;
  apply_edit(app, Command{command::SetElement{.id = "e1", .value = Element{.category = "Props", .name = "Lamp"}}});
  const Reply reply = app.invoke("get_project_snapshot");
  ASSERT_TRUE(reply.ok) << reply.json;
  const auto read = json::from_text<ProjectSnapshot>(reply.json);
  ASSERT_TRUE(read) << json::to_string(read.error());
  EXPECT_EQ(read->project.title, "Night Shift");
  ASSERT_EQ(read->elements.size(), 1u);
  EXPECT_EQ(read->elements[0].second.name, "Lamp");
}

TEST(GetProjectSnapshot, RefusesNumbersTheInterfaceCannotHoldExactly) {
  TestApp app;
  // The value is 2^53. JavaScript's largest safe integer is one less, 9,007,199,254,740,991, so
  // this is the smallest whole number to be refused.
  Element wide{.category = "Props", .name = "Lamp", .metadata = json::Value(std::uint64_t{9'007'199'254'740'992})};
  apply_edit(app, Command{command::SetElement{.id = "e1", .value = wide}});
  EXPECT_EQ(app.invoke("get_project_snapshot"),
            dispatch_failure("Project JSON exceeds the supported JavaScript integer range."));
}

}  // namespace
}  // namespace kelvo::desktop
