// Test helpers for the command checks: a table of commands with the refusal
// each must give ("" for accepted), and a way to vary one valid record.
#pragma once

#include "core/commands/validation/validate.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string_view>

namespace kelvo::testing {

struct ValidationCase {
  std::string_view name = {};
  Command command = {};
  std::string_view refusal = {};  // empty: the command is accepted
};

inline void expect_validation(std::span<const ValidationCase> cases) {
  for (const ValidationCase& c : cases) {
    const Validated result = validate(c.command);
    const std::string_view got = result ? std::string_view() : to_string(result.error());
    EXPECT_EQ(got, c.refusal) << c.name;
  }
}

// `base` after `change` was applied to it.
template <class T, class Change>
[[nodiscard]] T with(T base, Change&& change) {
  change(base);
  return base;
}

}  // namespace kelvo::testing
