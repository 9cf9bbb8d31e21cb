#include "store/utc_timestamp.hpp"

#include <fmt/format.h>

namespace kelvo::store {
namespace {

constexpr int last_writable_year = 9999;

}  // namespace

std::optional<std::string> utc_timestamp(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const int year = static_cast<int>(date.year());
  if (year < 0 || year > last_writable_year) return std::nullopt;
  const hh_mm_ss time{floor<nanoseconds>(now - day)};
  std::string text =
      fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", year, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), time.hours().count(), time.minutes().count(),
                  time.seconds().count());
  if (const auto fraction = time.subseconds().count(); fraction != 0) {
    std::string digits = fmt::format("{:09}", fraction);
    digits.erase(digits.find_last_not_of('0') + 1);
    text += "." + digits;
  }
  return text + "Z";
}

}  // namespace kelvo::store
