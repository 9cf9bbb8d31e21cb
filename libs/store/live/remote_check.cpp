#include "store/live/remote_check.hpp"

#include "core/commands/validation/range_check.hpp"
#include "core/commands/validation/validate.hpp"
#include "core/json/json.hpp"
#include "core/text/utf8.hpp"
#include "core/validation/refusal.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelvo::store::live {
namespace {

// As the executor finds them: malformed UTF-8 shows in the JSON bytes, NUL as
// the escape \u0000; backslashes paired from the left find every escape.
Status storable_texts(std::string_view command_json) {
  if (!text::is_valid_utf8(command_json)) return refuse(Refusal::TextNotUtf8);
  for (std::size_t at = command_json.find('\\'); at != std::string_view::npos;
       at = command_json.find('\\', at + 2)) {
    if (command_json.substr(at + 1, 5) == "u0000") return refuse(Refusal::TextHoldsNul);
  }
  return {};
}

// The range checks answer with a copy of one of core's fixed sentences.
std::string_view static_sentence(const std::string& sentence) {
  for (std::size_t kind = 0; kind < refusal_count; ++kind) {
    const std::string_view known = to_string(static_cast<kelvo::Refusal>(kind));
    if (known == sentence) return known;
  }
  return to_string(kelvo::Refusal::JsonIntegerRange);
}

// The interface refuses asset rows and enrollments outright; from a peer they
// are bounded instead: an asset row's byte size is its one plain number, an
// enrollment holds none. Only a batch holds further commands.
std::optional<std::string> bounds(const Command& command) {
  if (const auto* batch = std::get_if<command::Batch>(&command)) {
    for (const Command& member : batch->commands) {
      if (auto refused = bounds(member)) return refused;
    }
    return std::nullopt;
  }
  if (const auto* asset = std::get_if<command::SetAsset>(&command)) {
    if (asset->value && asset->value->byte_size &&
        *asset->value->byte_size > static_cast<std::uint64_t>(wire::max_safe_integer)) {
      return std::string(to_string(kelvo::Refusal::RateIntegerRange));
    }
    return std::nullopt;
  }
  if (std::holds_alternative<command::SetLiveEnrollment>(command)) return std::nullopt;
  return wire::check_command(command);
}

}  // namespace

Status check_remote(const Command& command) {
  if (auto valid = validate(command); !valid) return std::unexpected(Error{valid.error()});
  if (auto storable = storable_texts(json::to_text(command)); !storable) return storable;
  if (auto refused = bounds(command)) {
    return std::unexpected(Error{ValidationError{static_sentence(*refused)}});
  }
  return {};
}

}  // namespace kelvo::store::live
