// The refusal of a check on a record, an id or a command: one fixed English
// sentence, shown to the user unchanged.
// Plain values, safe from any thread.
#pragma once

#include <expected>
#include <string_view>

namespace kelvo {

struct ValidationError {
  std::string_view sentence = {};  // a static text chosen by the check
  friend bool operator==(const ValidationError&, const ValidationError&) = default;
};

[[nodiscard]] inline std::string_view to_string(const ValidationError& error) {
  return error.sentence;
}

using Validated = std::expected<void, ValidationError>;

}  // namespace kelvo
