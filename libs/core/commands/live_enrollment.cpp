/*
 * Checks an enrollment payload without changing it, stopping at the first rule it breaks, and
 * gives the fixed sentence for each error.
 */
#include "core/commands/live_enrollment.hpp"

#include "core/text/white_space.hpp"
#include "core/validation/identifier.hpp"

#include <array>

namespace kelvo {

std::string_view to_string(LiveEnrollmentError error) {
  switch (error) {
    case LiveEnrollmentError::NotStandalone:
      return "Live enrollment must be a standalone local edit.";
    case LiveEnrollmentError::BlankId:
      return "Expected a nonempty identifier.";
    case LiveEnrollmentError::IdTooLong:
      return "Live ID is too long.";
    case LiveEnrollmentError::EndpointRequired:
      return "Live endpoint is required.";
  }
  // Reached only by a value outside the enumerators, which yields an empty view.
  return {};
}

std::expected<void, LiveEnrollmentError> validate_live_enrollment(
    const std::optional<LiveEnrollment>& value, std::size_t depth) {
  if (depth != 0) return std::unexpected(LiveEnrollmentError::NotStandalone);
  // Depth is tested before this, so even a detach is refused inside a batch.
  if (!value) return {};
  const std::array<std::string_view, 2> ids = {value->live_id, value->client_id};
  for (const std::string_view id : ids) {
    if (!validation::identifier(id)) return std::unexpected(LiveEnrollmentError::BlankId);
  }
  // A separate pass, so that a blank client_id is reported ahead of an overlong live_id.
  for (const std::string_view id : ids) {
    if (id.size() > max_live_id_bytes) return std::unexpected(LiveEnrollmentError::IdTooLong);
  }
  if (text::is_blank(value->endpoint))
    return std::unexpected(LiveEnrollmentError::EndpointRequired);
  return {};
}

}  // namespace kelvo
