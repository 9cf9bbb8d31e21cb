/*
 * Checks the canonical form and the refusals of control_seq_segment in one table, where the
 * expected column holds either the segment or the error sentence.
 */
#include "desktop/live/controls/control_seq.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kelvo::desktop::live::controls {
namespace {

TEST(ControlSeqSegment, TakesPositiveSigned64BitDecimalsInCanonicalForm) {
  constexpr std::string_view refused = "Invalid Live control sequence.";
  struct Case {
    std::string_view text;
    std::string_view segment;
  };
  // Rows such as "4.2", "42 " and "1e3" need the digits check: std::from_chars would stop at the
  // first foreign character and report success with 4, 42 and 1. "++1" shows that only one sign is
  // stripped.
  constexpr Case cases[] = {
      {"42", "42"},
      {"+42", "42"},
      {"0042", "42"},  // leading zeros allowed, never sent
      {"+007", "7"},
      {"1", "1"},
      {"9223372036854775807", "9223372036854775807"},
      {"00009223372036854775807", "9223372036854775807"},
      {"9223372036854775808", refused},  // one past the signed range
      {"99999999999999999999", refused},
      {"0", refused},
      {"+0", refused},
      {"-0", refused},
      {"-3", refused},
      {"-9223372036854775808", refused},
      {"", refused},
      {"+", refused},
      {"-", refused},
      {"++1", refused},
      {"4.2", refused},
      {" 42", refused},
      {"42 ", refused},
      {"1e3", refused},
      {"0x10", refused},
      {"\xd9\xa1", refused},  // a non-ASCII digit
  };
  for (const Case& c : cases) {
    const auto segment = control_seq_segment(c.text);
    // Folding value and error into one string is unambiguous here, as no canonical number can
    // equal the sentence.
    EXPECT_EQ(segment ? *segment : segment.error(), c.segment) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace kelvo::desktop::live::controls
