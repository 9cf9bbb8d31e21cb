// The set pack of one shoot day for one recipient: exactly what the role may
// see, resolved into values that borrow nothing from the snapshot. Without
// a recipient only the producer view is built; with one, the recipient must
// be one directory person whose own preset is the requested role and whom
// the role admits to the day. Pure; safe from any thread while the snapshot
// is unchanged.
#pragma once

#include "core/projections/content.hpp"
#include "core/projections/lookbook.hpp"
#include "core/projections/projection_error.hpp"
#include "core/snapshot/project_snapshot.hpp"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::projection {

struct ProjectedPack {
  ProjectedDay day = {};
  std::optional<ProjectedDay> tomorrow = {};  // crew only: the next day they are called
  std::string project_id = {};
  std::string project_title = {};
  std::vector<ProjectedScheduleDay> schedule_days = {};  // producer: all; AD: the unit's
  std::vector<ProjectedBoard> boards = {};  // client with a recipient: shared with them
  std::optional<std::string> recipient_id = {};
  RolePreset role = RolePreset::ProducerUpm;
  friend bool operator==(const ProjectedPack&, const ProjectedPack&) = default;
};

// Refusals, checked in this order: RecipientUnavailable (unknown or
// ambiguous recipient, or another preset), RecipientRequired (no recipient
// for a role other than producer), DayUnavailable (no or two shoot days with
// the id), RecipientUnavailable (not admitted to the day).
[[nodiscard]] std::expected<std::unique_ptr<ProjectedPack>, ProjectionError> project_day(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id, RolePreset role,
    const std::optional<std::string>& recipient_id);

}  // namespace kelvo::projection
