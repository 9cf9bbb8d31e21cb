/*
 * Spot-checks the letter classes at ASCII and just beyond it.
 */
#include "parsers/script/letters.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::parsers {
namespace {

TEST(LetterClasses, FollowTheUnicodeCaseProperties) {
  EXPECT_TRUE(is_upper_letter(U'A'));
  EXPECT_TRUE(is_upper_letter(U'\u00C9'));
  // The micro sign has the Lowercase property, so it must fail here.
  EXPECT_FALSE(is_upper_letter(U'\u00B5'));
  EXPECT_TRUE(is_lower_letter(U'\u00AA'));
  EXPECT_FALSE(is_lower_letter(U'1'));
}

}  // namespace
}  // namespace kelvo::parsers
