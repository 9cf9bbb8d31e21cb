// Must not compile: the enumeration lists the alternatives of its variant
// in the wrong order. Read and written, each case would carry the other
// alternative's fields.
#include "core/json/json.hpp"

#include <string>
#include <variant>

namespace swapped {
struct Wide {
  int lens = 0;
};
struct Close {
  int lens = 0;
};
using Framing = std::variant<Wide, Close>;
}  // namespace swapped

template <>
struct kelvo::json::Describe<swapped::Wide> {
  static constexpr auto fields = std::tuple{field("lens", &swapped::Wide::lens)};
};

template <>
struct kelvo::json::Describe<swapped::Close> {
  static constexpr auto fields = std::tuple{field("lens", &swapped::Close::lens)};
};

template <>
struct kelvo::json::Describe<swapped::Framing> {
  static constexpr std::string_view name = "Framing";
  static constexpr std::string_view module = "swapped";
  static constexpr auto variants = std::tuple{
      struct_variant<swapped::Close>("Close"),
      struct_variant<swapped::Wide>("Wide"),
  };
};

std::string written() { return kelvo::json::to_text(swapped::Framing{}); }
