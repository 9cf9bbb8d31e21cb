// The words a scene heading writes for its time of day ("DAY", "NIGHT",
// "DAWN", "DUSK", "MAGIC HOUR"): the one table the screenplay readers match,
// the exports write and the stripboard's badges show. Constant data and pure
// functions, safe from any thread.
#pragma once

#include "core/script/enums.hpp"

#include <string_view>

namespace kelvo {

struct TimeOfDayWord {
  TimeOfDay time = TimeOfDay::Unspecified;
  std::string_view word = {};  // capitals, as a heading writes it
};

// Every time of day but Unspecified, which has no word.
inline constexpr TimeOfDayWord time_of_day_words[] = {
    {TimeOfDay::Day, "DAY"},   {TimeOfDay::Night, "NIGHT"},          {TimeOfDay::Dawn, "DAWN"},
    {TimeOfDay::Dusk, "DUSK"}, {TimeOfDay::MagicHour, "MAGIC HOUR"},
};

// The heading word of `time`; empty for Unspecified.
[[nodiscard]] constexpr std::string_view heading_word(TimeOfDay time) {
  for (const TimeOfDayWord& entry : time_of_day_words) {
    if (entry.time == time) return entry.word;
  }
  return {};
}

}  // namespace kelvo
