/*
 * Checks the version parser and the ordering built on it. Pairs listed as lower and higher are
 * parsed and compared in both directions, malformed texts are matched against their exact
 * messages, and one full version shows how its parts are stored. Since update_status can pass
 * these messages on, a change of wording here also shows up in the product tests.
 */
#include "desktop/product/semver.hpp"

#include <gtest/gtest.h>

namespace kelvo::desktop::product {
namespace {

TEST(VersionPrecedence, OrdersBySemanticVersioning) {
  struct Case {
    std::string_view lower;
    std::string_view higher;
  };
  // Each pair isolates one rule. "beta.2" and "beta.11" would swap if compared as text; "Z" is
  // below "a" because 90 is less than 97.
  constexpr Case cases[] = {
      {"0.2.0", "0.2.1"},
      {"0.9.0", "0.10.0"},                    // numeric, not textual
      {"1.0.0-alpha", "1.0.0"},               // a pre-release ranks below its release
      {"1.0.0-alpha", "1.0.0-alpha.1"},       // a longer list above its prefix
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},  // numbers below words
      {"1.0.0-beta.2", "1.0.0-beta.11"},      // numeric identifiers numerically
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.0-Z", "1.0.0-a"},  // ASCII order
      {"0.2.0-rc.1", "0.2.0"},
  };
  for (const Case& c : cases) {
    const auto lower = parse_version(c.lower);
    const auto higher = parse_version(c.higher);
    ASSERT_TRUE(lower && higher) << c.lower << " " << c.higher;
    EXPECT_EQ(precedence(*lower, *higher), std::strong_ordering::less)
        << c.lower << " < " << c.higher;
    // The reverse comparison catches an order that answers "less" whichever way round it is asked.
    EXPECT_EQ(precedence(*higher, *lower), std::strong_ordering::greater)
        << c.higher << " > " << c.lower;
  }
  // Equal rather than merely not less, so a rebuild of the running version is no update.
  EXPECT_EQ(precedence(*parse_version("0.2.0+build.7"), *parse_version("0.2.0")),
            std::strong_ordering::equal);
}

TEST(VersionParse, RefusesAnythingButTheStrictGrammar) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  // The message names the component where reading stopped: "1.2" ends while still in minor, and "
  // 1.2.3" fails on the space before major. The long number is one above the largest 64-bit value.
  constexpr Case cases[] = {
      {"1.2", "unexpected end of input while parsing minor version number"},
      {"v1.2.3", "unexpected character 'v' while parsing major version number"},
      {" 1.2.3", "unexpected character ' ' while parsing major version number"},
      {"1.2.3 ", "unexpected character ' ' after patch version number"},
      {"01.2.3", "invalid leading zero in major version number"},
      {"1.2.3-01", "invalid leading zero in pre-release identifier"},
      {"1.2.3-", "empty identifier segment in pre-release identifier"},
      {"1.2.3-a..b", "empty identifier segment in pre-release identifier"},
      {"1.2.3+", "empty identifier segment in build metadata"},
      {"", "empty string, expected a semver version"},
      {"18446744073709551616.0.0", "value of major version number exceeds u64::MAX"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_version(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), c.message) << c.text;
  }
  const auto full = parse_version("1.2.3-rc.1+build.07");
  ASSERT_TRUE(full) << full.error();
  // The pre-release is split at its dots, while the build metadata stays one string.
  EXPECT_EQ(full->pre, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(full->build, "build.07");  // leading zeros are fine in build metadata
}

}  // namespace
}  // namespace kelvo::desktop::product
