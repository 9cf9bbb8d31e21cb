// The money and quantity text of printed documents: a count of hundredths
// (cents, or quantity hundredths) as grouped decimal text. Pure.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::pdf::money {

// 123456 gives "1,234.56", -5 gives "-0.05", 150 gives "1.50".
[[nodiscard]] std::string hundredths(std::int64_t count);

}  // namespace kelvo::pdf::money
