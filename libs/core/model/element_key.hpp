// What finds a breakdown element by its category and name.
#pragma once

#include <string>
#include <string_view>

namespace kelvo {

// The element's category and name, each trimmed and under its lower-case
// match key (text::lower_key), so letter case, surrounding blanks and
// Unicode normalisation aside. Kept apart so no joined text can make two
// different pairs equal.
struct ElementKey {
  std::string category = {};
  std::string name = {};
  friend bool operator==(const ElementKey&, const ElementKey&) = default;
};
[[nodiscard]] ElementKey element_key(std::string_view category, std::string_view name);

}  // namespace kelvo
