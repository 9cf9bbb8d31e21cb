#include "core/json/enumeration.hpp"

namespace kelvo::json {

Status VariantIdentifier::visit_str(std::string_view value) {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (names_[i] == value) {
      index_ = i;
      return {};
    }
  }
  for (const VariantAlias& alias : aliases_) {
    if (alias.name == value) {
      index_ = alias.index;
      return {};
    }
  }
  return std::unexpected(unknown_variant(value, spellings_.empty() ? names_ : spellings_));
}

}  // namespace kelvo::json
