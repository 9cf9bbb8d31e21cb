// Numbers in RFC 8259's grammar, held as u64, i64 or double.
#include "core/json/text_reader.hpp"
#include "core/json/text_reader_internal.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <variant>

namespace kelvo::json {

// Scans a number by the grammar first, noting where it starts and whether it has a fraction or
// exponent, and converts the whole stretch afterwards. The form chosen carries meaning: integers
// without a minus become u64, negative ones i64, and the rest, oversized integers included,
// double. visit_number then calls the visitor's method for that form. The sign is eaten before the
// scan and applied last, so the conversion sees only the magnitude.
Status TextReader::scan_digits_after(std::size_t& count) {
  count = 0;
  while (is_digit(peek())) {
    eat();
    ++count;
  }
  return {};
}

// Called with the sign (if any) consumed; the grammar is RFC 8259's.
Result<TextReader::Number> TextReader::parse_integer(bool positive) {
  const std::size_t start = index_;
  const auto first = next();
  if (!first) return std::unexpected(error(Code::EofWhileParsingValue));
  if (*first == '0') {
    // A leading zero must be the only integer digit: "0" and "0.5" pass, "01" does not.
    if (is_digit(peek())) return std::unexpected(peek_error(Code::InvalidNumber));
  } else if (*first >= '1' && *first <= '9') {
    std::size_t count = 0;
    (void)scan_digits_after(count);
  } else {
    return std::unexpected(error(Code::InvalidNumber));
  }
  bool is_float = false;
  if (peek() == '.') {
    eat();
    is_float = true;
    std::size_t count = 0;
    (void)scan_digits_after(count);
    // A point needs a digit behind it: "1." at the end of the text is an end-of-text error, "1.x"
    // an invalid number.
    if (count == 0) {
      return std::unexpected(peek() ? peek_error(Code::InvalidNumber)
                                    : peek_error(Code::EofWhileParsingValue));
    }
  }
  if (peek() == 'e' || peek() == 'E') {
    eat();
    is_float = true;
    if (peek() == '+' || peek() == '-') eat();
    // Taking one digit by hand makes it required; the scan after it may find none.
    const auto digit = next();
    if (!digit || !is_digit(digit)) return std::unexpected(error(Code::InvalidNumber));
    std::size_t count = 0;
    (void)scan_digits_after(count);
  }
  return finish_number(start, positive, is_float);
}

Result<TextReader::Number> TextReader::finish_number(std::size_t start, bool positive,
                                                     bool is_float) {
  const std::string_view digits = text_.substr(start, index_ - start);
  // A magnitude too large for u64, such as 18446744073709551616, falls through to the double
  // conversion below.
  if (!is_float) {
    std::uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (ec == std::errc()) {
      if (positive) return Number{magnitude};
      // -0 and magnitudes beyond the i64 range become floating point.
      constexpr auto min_magnitude =
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
      // An integer zero cannot hold a sign, a double can.
      if (magnitude == 0) return Number{-0.0};
      if (magnitude < min_magnitude) return Number{-static_cast<std::int64_t>(magnitude)};
      // This magnitude, 2^63, does not fit a positive i64, so it cannot be cast and negated like
      // the smaller ones.
      if (magnitude == min_magnitude) return Number{std::numeric_limits<std::int64_t>::min()};
      return Number{-static_cast<double>(magnitude)};
    }
  }
  double value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Either too large (refused) or too small (zero): the place of the first
    // significant digit, moved by the exponent, decides ("0.5e309" is large).
    const std::size_t e = digits.find_first_of("eE");
    long exponent = 0;
    if (e != std::string_view::npos) {
      const char* from = digits.data() + e + 1;
      // from_chars accepts a minus but no plus sign.
      if (*from == '+') ++from;
      if (std::from_chars(from, digits.data() + digits.size(), exponent).ec != std::errc()) {
        // An exponent too long for the type is pinned to the end of the range, which still decides
        // between large and small.
        exponent =
            *from == '-' ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
      }
    }
    const std::string_view mantissa = digits.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    if (first != std::string_view::npos) {
      // 0 for a units digit, -1 for tenths, 2 for hundreds.
      const long place =
          first < point ? static_cast<long>(point - first - 1) : -static_cast<long>(first - point);
      // In "0.5e309" point is 1 and first is 2, so place is -1 and 309 >= 1 means too large. In
      // "1e-400" place is 0, and -400 falls through to zero. Comparing with -place avoids a sum
      // that could overflow on a pinned exponent.
      if (exponent >= -place) return std::unexpected(error(Code::NumberOutOfRange));
    }
    value = 0.0;
  }
  // A negative number too small to hold keeps its sign as -0.0.
  return Number{positive ? value : -value};
}

// 5 reaches visit_u64, -5 visit_i64, and both 5.0 and -0 visit_f64, so a visitor for signed
// integers must accept u64 as well.
Status TextReader::visit_number(const Number& number, Visitor& visitor) {
  return std::visit(
      [&](auto n) -> Status {
        using N = decltype(n);
        if constexpr (std::is_same_v<N, std::uint64_t>) {
          return visitor.visit_u64(n);
        } else if constexpr (std::is_same_v<N, std::int64_t>) {
          return visitor.visit_i64(n);
        } else {
          return visitor.visit_f64(n);
        }
      },
      number.value);
}

}  // namespace kelvo::json
