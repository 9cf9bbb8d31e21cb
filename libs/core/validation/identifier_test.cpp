#include "core/validation/identifier.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelvo::validation {
namespace {

TEST(Identifier, RefusesBlankTextAndNulAnywhere) {
  struct Case {
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"p1", true},
      {" p1 ", true},
      {"", false},
      {" \t\n", false},
      {"\u00A0\u3000", false},  // white space beyond ASCII
      {std::string("p\0q", 3), false},
      {std::string("p1\0", 3), false},
      {"\xFF", true},  // not white space, so not blank
  };
  for (const Case& c : cases) {
    const auto result = identifier(c.text);
    EXPECT_EQ(result.has_value(), c.accepted) << "text = \"" << c.text << '"';
    if (!result) {
      EXPECT_EQ(to_string(result.error()), "Expected a nonempty identifier.");
    }
  }
}

}  // namespace
}  // namespace kelvo::validation
