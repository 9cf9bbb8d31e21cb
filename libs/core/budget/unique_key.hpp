// The fold under which budget account codes, variable names and purchase
// order numbers must be unique: Unicode white space trimmed, then Unicode
// lower case. Evaluation refuses two records with one key, and an import
// files rows under the account whose code has their key, so both use this
// one function. Not composed first: stored budgets whose codes differ only
// in Unicode normalisation were valid under this rule and stay so.
// Pure; safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelvo::budget {

[[nodiscard]] std::string unique_key(std::string_view text);

}  // namespace kelvo::budget
