// Decimal text of numbers for documents and workbooks. Pure; safe from any
// thread.
#pragma once

#include <string>

namespace kelvo::text {

// The shortest decimal text that reads back as `value`, never with an
// exponent: 1234.5, 0.1, 1200, -0.125.
[[nodiscard]] std::string shortest_decimal(double value);

}  // namespace kelvo::text
