/*
 * Takes one reading of the system clock and splits it into a date and a time of day, so both
 * halves describe the same instant. The date-only form is cut from such a reading too.
 */
#include "desktop/commands/clock.hpp"

#include "core/time/date_time_arithmetic.hpp"

#include <chrono>

namespace kelvo::desktop {

OffsetDateTime utc_now() {
  using namespace std::chrono;
  const auto now = floor<nanoseconds>(system_clock::now());
  // Floor rounds towards the past, so the remainder is never negative: one second before the epoch
  // gives day -1 and 23:59:59.
  const auto day = floor<days>(now);
  const hh_mm_ss time{now - day};
  // The system clock stays within the supported years and a day's hours.
  return OffsetDateTime{
      .date = add_days(Date{}, day.time_since_epoch().count()).value_or(Date{}),
      .time = Time::from_hms_nano(static_cast<std::uint32_t>(time.hours().count()),
                                  static_cast<std::uint32_t>(time.minutes().count()),
                                  static_cast<std::uint32_t>(time.seconds().count()),
                                  static_cast<std::uint32_t>(time.subseconds().count()))
                  .value_or(Time{})};
}

Date utc_today() { return utc_now().date; }

}  // namespace kelvo::desktop
