#include "core/validation/identifier.hpp"

#include "core/text/white_space.hpp"

namespace kelvo::validation {

Validated identifier(std::string_view text) {
  if (text::is_blank(text) || text.find('\0') != std::string_view::npos) {
    return std::unexpected(ValidationError{"Expected a nonempty identifier."});
  }
  return {};
}

}  // namespace kelvo::validation
