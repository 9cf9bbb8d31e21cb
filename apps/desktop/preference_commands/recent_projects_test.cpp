/*
 * Fills the stored list, opens it through the command with an in-memory project at its head, and
 * then removes a row by path.
 */
#include "desktop/preference_commands/recent_projects.hpp"

#include "desktop/preferences/preferences.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

namespace kelvo::desktop {
namespace {

using preferences::RecentProject;
using preferences::Settings;

// A failed read counts as 0 rows, which cannot pass for the 23 expected below.
std::size_t row_count(const preferences::Preferences& preferences) {
  return preferences.read([](const Settings& settings) { return settings.recent.size(); })
      .value_or(0);
}

TEST(RecentProjectCommands, ListTheOpenInMemoryProjectFirstAndRefuseRelativePaths) {
  testing::TestApp app;
  for (int n = 1; n <= 24; ++n)
    ASSERT_TRUE(app.preferences->note_summary("/f/" + std::to_string(n),
                                              {.title = "t", .shoot_days = 3, .page_eighths = 17}));
  const Reply listed = app.invoke("get_recent_projects");
  ASSERT_TRUE(listed.ok) << listed.json;
  const auto read = json::from_text<std::vector<RecentProject>>(listed.json);
  ASSERT_TRUE(read);
  // The 24 stored rows plus the one for the open project.
  ASSERT_EQ(read->size(), 25u) << "not cut to 24";
  EXPECT_EQ(read->front().bundle_path, "");
  EXPECT_EQ(read->front().title, "Night Shift");
  EXPECT_FALSE(read->front().last_opened_at.has_value());

  // Names a stored row without its leading slash, so only the path check can refuse it.
  EXPECT_EQ(app.invoke("remove_recent_project", R"({"path":"f/1"})"),
            (Reply{.ok = false, .json = R"("Choose an absolute file or project path.")"}));
  EXPECT_EQ(app.invoke("remove_recent_project", R"({"path":"/f/1"})"),
            (Reply{.ok = true, .json = "null"}));
  // 24 stored rows less the removed one; had listing saved the open project's row, this would be
  // 24.
  EXPECT_EQ(row_count(*app.preferences), 23u);
}

}  // namespace
}  // namespace kelvo::desktop
