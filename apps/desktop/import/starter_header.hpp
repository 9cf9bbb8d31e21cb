// The leading fields every starter carries, read from the whole document;
// every other key is left to the starter's own reader.
#pragma once

#include "core/json/record.hpp"

#include <optional>
#include <string>

namespace kelvo::desktop::imports {

struct StarterHeader {
  std::optional<std::string> title = {};  // absent or null: none
  std::string format = {};                // "CallSheet", "Budget" or a script format
};

}  // namespace kelvo::desktop::imports

template <>
struct kelvo::json::Describe<kelvo::desktop::imports::StarterHeader> {
  using D = kelvo::desktop::imports::StarterHeader;
  static constexpr std::string_view name = "StarterHeader";
  static constexpr std::string_view module = "kelvo_desktop::web_import::starter_file";
  static constexpr auto fields = std::tuple{
      field("title", &D::title).with_default(),
      field("format", &D::format),
  };
};
