/*
 * Stores a shoot day, asks for its progress report through the app's commands, and checks both the
 * report's opening fields and the wording of each failure.
 */
#include "desktop/finance/daily_progress.hpp"

#include "desktop/testing/disk_project.hpp"
#include "desktop/testing/test_app.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::desktop {
namespace {

using testing::DiskProject;
using testing::TestApp;

TEST(GetDailyProgress, ReportsADayWithoutActualsAndNamesAMissingDayExactlyAsAsked) {
  DiskProject project;
  {
    // This app can write and closes with the block; the report is then asked of a read-only one.
    TestApp app(project.folder, true);
    ASSERT_EQ(testing::edit_failure(
                  app, Command{command::SetShootDay{
                           .id = "d1",
                           .value = ShootDay{.day_num = 4,
                                             .date = *Date::from_calendar(2026, 3, 5),
                                             .general_call = *Time::from_hms_nano(7, 0, 0, 0)}}}),
              "");
  }
  TestApp app(project.folder, false);
  const Reply report = app.invoke("get_daily_progress", R"({"shootDayId":"d1"})");
  ASSERT_TRUE(report.ok) << report.json;
  // Only the start of the reply is compared, up to the opening of the actuals. The day number is
  // the stored 4, although this is the project's only day, and the wrap that was never set appears
  // as null.
  EXPECT_TRUE(report.json.starts_with(
      R"({"shoot_day_id":"d1","day_number":4,"date":"2026-03-05","scheduled_call":"07:00:00.0","scheduled_wrap":null,)"
      R"("scheduled_meals":[],"actuals":{)"))
      << report.json;

  struct Case {
    std::string args;
    Reply expected;
  };
  // An empty id, another case and a leading blank are all looked up as they stand and found
  // missing. A number instead of a string fails earlier, while the arguments are read.
  const Case cases[] = {
      {R"({"shootDayId":""})",
       dispatch_failure("Shoot day  was not found.")},  // the two blanks meet
      {R"({"shootDayId":"D1"})", dispatch_failure("Shoot day D1 was not found.")},
      {R"({"shootDayId":" d1"})", dispatch_failure("Shoot day  d1 was not found.")},
      {R"({"shootDayId":1})",
       dispatch_failure("invalid args `shootDayId` for command `get_daily_progress`: "
                        "invalid type: integer `1`, expected a string")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app.invoke("get_daily_progress", c.args), c.expected) << c.args;
}

TEST(GetDailyProgress, ADeletedDayIsNotFound) {
  TestApp app;
  ASSERT_EQ(testing::edit_failure(
                app, Command{command::SetShootDay{.id = "d1", .value = ShootDay{.day_num = 1}}}),
            "");
  // Succeeds before the deletion, so the failure below can only come from the day being gone.
  ASSERT_TRUE(app.invoke("get_daily_progress", R"({"shootDayId":"d1"})").ok);
  // Setting a day without a value deletes it.
  ASSERT_EQ(testing::edit_failure(app, Command{command::SetShootDay{.id = "d1"}}), "");
  EXPECT_EQ(app.invoke("get_daily_progress", R"({"shootDayId":"d1"})"),
            dispatch_failure("Shoot day d1 was not found."));
}

}  // namespace
}  // namespace kelvo::desktop
