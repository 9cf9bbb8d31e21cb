#include "core/daily/shoot_day_window.hpp"

#include "core/testing/time.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo {
namespace {

using testing::at;
using testing::clock;
using testing::local;
using testing::shown;

ShootDay day_on_march_14(std::optional<std::string_view> call,
                         std::optional<std::string_view> wrap) {
  ShootDay day{.date = Date::from_calendar(2025, 3, 14).value()};
  if (call) day.general_call = clock(*call);
  if (wrap) day.est_wrap = clock(*wrap);
  return day;
}

TEST(ShootDayWindow, StartAndEndFromScheduleAndActuals) {
  struct Case {
    std::string_view what;
    std::optional<std::string_view> general_call, est_wrap, actual_call, actual_wrap;
    std::string_view start, end;
  };
  const Case cases[] = {
      {"overnight schedule rolls the wrap",
       "18:00:00.0",
       "04:00:00.0",
       {},
       {},
       "2025-03-14 18:00:00.0",
       "2025-03-15 04:00:00.0"},
      {"wrap equal to call is dropped",
       "07:00:00.0",
       "07:00:00.0",
       {},
       {},
       "2025-03-14 07:00:00.0",
       "none"},
      {"actual wrap before actual call is dropped", "07:00:00.0", "19:00:00.0",
       "2025-03-14 08:00:00.0", "2025-03-14 06:00:00.0", "2025-03-14 08:00:00.0", "none"},
      {"actual wrap at the day's midnight is dropped",
       {},
       {},
       {},
       "2025-03-14 00:00:00.0",
       "none",
       "none"},
      {"actual wrap after midnight without any call stands",
       {},
       {},
       {},
       "2025-03-14 00:00:00.000000001",
       "none",
       "2025-03-14 00:00:00.000000001"},
      {"estimated wrap without any call has no end", {}, "19:00:00.0", {}, {}, "none", "none"},
      {"roll follows the schedule, not the later actual call",
       "07:00:00.0",
       "19:00:00.0",
       "2025-03-14 20:00:00.0",
       {},
       "2025-03-14 20:00:00.0",
       "none"},
      {"actual call is the reference without a schedule",
       {},
       "02:00:00.0",
       "2025-03-14 20:00:00.0",
       {},
       "2025-03-14 20:00:00.0",
       "2025-03-15 02:00:00.0"},
      {"actual times override the schedule", "07:00:00.0", "19:00:00.0", "2025-03-14 06:30:00.0",
       "2025-03-14 21:15:00.0", "2025-03-14 06:30:00.0", "2025-03-14 21:15:00.0"},
  };
  for (const Case& c : cases) {
    const ShootDay day = day_on_march_14(c.general_call, c.est_wrap);
    DailyActuals actuals;
    if (c.actual_call) actuals.call = local(*c.actual_call);
    if (c.actual_wrap) actuals.wrap = local(*c.actual_wrap);
    const bool recorded = c.actual_call || c.actual_wrap;
    const ShootDayWindow window =
        shoot_day_window(day, recorded ? &actuals : nullptr, std::nullopt);
    EXPECT_EQ(shown(window.start), c.start) << c.what;
    EXPECT_EQ(shown(window.end), c.end) << c.what;
    EXPECT_EQ(window.date, day.date) << c.what;
  }
}

TEST(ShootDayWindow, OffsetStaysBelowTwentySixHours) {
  struct Case {
    std::optional<std::int16_t> minutes;
    std::string_view offset;
  };
  const Case cases[] = {
      {1559, "+25:59:00"}, {1560, "none"},     {-1559, "-25:59:00"},   {-1560, "none"},
      {-30, "-00:30:00"},  {330, "+05:30:00"}, {std::nullopt, "none"},
  };
  const ShootDay day = day_on_march_14("07:00:00.0", "19:00:00.0");
  for (const Case& c : cases) {
    const ShootDayWindow window = shoot_day_window(day, nullptr, c.minutes);
    // Shown through a capture at that offset, the form the offset is read in.
    const std::string offset =
        window.utc_offset ? text_form(OffsetDateTime{.offset = *window.utc_offset}).substr(22)
                          : "none";
    EXPECT_EQ(offset, c.offset) << (c.minutes ? *c.minutes : 0);
  }
}

TEST(CaptureMatch, ClassifiesAgainstTheWindowInItsOffset) {
  const ShootDay day = day_on_march_14("06:00:00.0", "19:00:00.0");
  const ShootDayWindow utc = shoot_day_window(day, nullptr, 0);
  const ShootDayWindow new_york = shoot_day_window(day, nullptr, -300);
  DailyActuals no_wrap{.call = local("2025-03-14 06:00:00.0")};
  const ShootDayWindow open = shoot_day_window(day_on_march_14("06:00:00.0", {}), &no_wrap, 0);
  const ShootDayWindow unstarted{.end = local("2025-03-14 19:00:00.0"), .date = day.date};
  const ShootDayWindow no_offset = shoot_day_window(day, nullptr, std::nullopt);
  struct Case {
    std::string_view what;
    const ShootDayWindow& window;
    std::string_view capture;
    CaptureMatch expected;
  };
  const Case cases[] = {
      {"the evening before", utc, "2025-03-13 23:30:00.0 +00:00:00", CaptureMatch::Outside},
      {"before the call on the date", utc, "2025-03-14 05:00:00.0 +00:00:00",
       CaptureMatch::SameDate},
      {"exactly at the start", utc, "2025-03-14 06:00:00.0 +00:00:00", CaptureMatch::Inside},
      {"midday", utc, "2025-03-14 12:00:00.0 +00:00:00", CaptureMatch::Inside},
      {"exactly at the end", utc, "2025-03-14 19:00:00.0 +00:00:00", CaptureMatch::Outside},
      {"a nanosecond before the end", utc, "2025-03-14 18:59:59.999999999 +00:00:00",
       CaptureMatch::Inside},
      {"converted onto the previous date", new_york, "2025-03-15 01:30:00.0 +02:00:00",
       CaptureMatch::Inside},  // 18:30 -05:00 on the 14th
      {"converted onto the day before", new_york, "2025-03-14 02:00:00.0 +02:00:00",
       CaptureMatch::Outside},  // 19:00 -05:00 on the 13th
      {"no offset keeps the capture's own clock", no_offset, "2025-03-14 12:00:00.0 +09:00:00",
       CaptureMatch::Inside},
      {"no end: any time on the date", open, "2025-03-14 23:59:00.0 +00:00:00",
       CaptureMatch::SameDate},
      {"no end: before the start on the date", open, "2025-03-14 01:00:00.0 +00:00:00",
       CaptureMatch::SameDate},
      {"no end: the next date", open, "2025-03-15 00:10:00.0 +00:00:00", CaptureMatch::Outside},
      {"no start: on the date before the end", unstarted, "2025-03-14 01:00:00.0 +00:00:00",
       CaptureMatch::Inside},
      {"no start: the date before", unstarted, "2025-03-13 22:00:00.0 +00:00:00",
       CaptureMatch::Outside},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.window.capture_match(at(c.capture)), c.expected) << c.what;
}

}  // namespace
}  // namespace kelvo
