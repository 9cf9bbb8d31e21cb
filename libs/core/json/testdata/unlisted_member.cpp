// Must not compile: a record gained a member its Describe entry does not
// name. Written, read and bound through the entry, the member would be
// dropped on every save without a word.
#include "core/json/json.hpp"

#include <string>

namespace unlisted {
struct Lens {
  int focal_mm = 0;
  std::string mount = {};
  std::string serial = {};  // added to the struct, not to the entry
};
}  // namespace unlisted

template <>
struct kelvo::json::Describe<unlisted::Lens> {
  static constexpr std::string_view name = "Lens";
  static constexpr std::string_view module = "unlisted";
  static constexpr auto fields = std::tuple{
      field("focal_mm", &unlisted::Lens::focal_mm),
      field("mount", &unlisted::Lens::mount),
  };
};

std::string written() { return kelvo::json::to_text(unlisted::Lens{}); }
