// Why a recipient's view of a shoot day was refused. Plain values.
#pragma once

#include <cstdint>
#include <string>

namespace kelvo::projection {

enum class ProjectionError : std::uint8_t {
  DayUnavailable,        // no shoot day, or two, carry the id
  RecipientRequired,     // only the producer view works without a recipient
  RecipientUnavailable,  // unknown or ambiguous recipient, or not admitted
};

// The complete sentence shown to the user.
[[nodiscard]] std::string to_string(ProjectionError error);

}  // namespace kelvo::projection
