#include "core/projections/projection_error.hpp"

namespace kelvo::projection {

std::string to_string(ProjectionError error) {
  switch (error) {
    case ProjectionError::DayUnavailable:
      return "The shoot day is unavailable.";
    case ProjectionError::RecipientRequired:
      return "A project recipient is required for this role.";
    case ProjectionError::RecipientUnavailable:
      return "This recipient is unavailable for the requested role or shoot day.";
  }
  return {};
}

}  // namespace kelvo::projection
