/*
 * Runs append_daily on the embedded daily values and compares the result with literal ids, times
 * and statuses, so a change to that table shows up here.
 */
#include "store/sample/daily.hpp"

#include <gtest/gtest.h>

namespace kelvo::store::sample {
namespace {

TEST(SampleDaily, FirstDayActualsThenFiveShotStatuses) {
  std::vector<Command> commands;
  append_daily(commands);
  // One actuals command plus five statuses; the assertion stops the test before commands[0] is
  // read from a shorter list.
  ASSERT_EQ(commands.size(), 6u);
  const auto* actuals = std::get_if<command::SetDailyActuals>(&commands[0]);
  // Covers both the command's kind and the presence of its value, as the lines below dereference
  // both.
  ASSERT_TRUE(actuals && actuals->value);
  EXPECT_EQ(actuals->shoot_day_id, "day-1");
  EXPECT_EQ(actuals->value->completed_scene_ids,
            (std::vector<std::string>{"scene-1", "scene-7", "scene-23", "scene-36"}));
  EXPECT_TRUE(actuals->value->pushed_scene_ids.empty()) << "scene 40 is neither done nor pushed";
  ASSERT_EQ(actuals->value->meals.size(), 1u);
  EXPECT_EQ(text_form(actuals->value->meals[0].start), "2027-09-14 00:38:00.0");
  EXPECT_EQ(text_form(*actuals->value->wrap), "2027-09-14 06:12:00.0");

  const std::vector<Command> statuses = {
      command::SetDailyShotStatus{"day-1", "shot-1a", DailyShotStatus::Shot},
      command::SetDailyShotStatus{"day-1", "shot-1b", DailyShotStatus::Shot},
      command::SetDailyShotStatus{"day-1", "shot-1c", DailyShotStatus::Shot},
      command::SetDailyShotStatus{"day-1", "shot-1d", DailyShotStatus::Shot},
      command::SetDailyShotStatus{"day-1", "shot-1e", DailyShotStatus::Carried},
  };
  // Skips the actuals at the front and compares the rest as a whole, so order counts too.
  EXPECT_EQ(std::vector<Command>(commands.begin() + 1, commands.end()), statuses);
}

}  // namespace
}  // namespace kelvo::store::sample
