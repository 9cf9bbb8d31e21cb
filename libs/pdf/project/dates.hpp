// The date and clock texts of printed documents, in English.
// Pure; safe from any thread.
#pragma once

#include "core/time/date_time.hpp"

#include <optional>
#include <string>

namespace kelvo::pdf {

// "Jan 5": the month's first three letters and the day without a zero.
[[nodiscard]] std::string short_date(const Date& date);

// "Friday, January 5, 2024".
[[nodiscard]] std::string date(const Date& date);

// "7:05 AM", "12:00 PM" (hour 0 is 12 AM); empty for none.
[[nodiscard]] std::string clock(const std::optional<Time>& time);

}  // namespace kelvo::pdf
