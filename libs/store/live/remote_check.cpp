#include "store/live/remote_check.hpp"

#include "core/commands/validation/range_check.hpp"
#include "core/commands/validation/validate.hpp"
#include "core/json/json.hpp"
#include "core/text/utf8.hpp"

#include <cstddef>
#include <string>

namespace kelvo::store::live {

using store::Error;
using store::Refusal;

// JSON has backslashes only inside strings, so pairing them from the left finds every escape;
// NUL is always written as the escape \u0000.
Status storable_texts(std::string_view command_json) {
  if (!text::is_valid_utf8(command_json)) return store::refuse(Refusal::TextNotUtf8);
  for (std::size_t at = command_json.find('\\'); at != std::string_view::npos;
       at = command_json.find('\\', at + 2)) {
    if (command_json.substr(at + 1, 5) == "u0000") return store::refuse(Refusal::TextHoldsNul);
  }
  return {};
}

Status check_remote(const Command& command) {
  if (auto valid = validate(command); !valid) return std::unexpected(Error{valid.error()});
  if (auto storable = storable_texts(json::to_text(command)); !storable) return storable;
  if (auto bounded = wire::check_command_bounds(command); !bounded) {
    return std::unexpected(Error{bounded.error()});
  }
  return {};
}

}  // namespace kelvo::store::live
