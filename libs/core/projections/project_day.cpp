#include "core/projections/project_day.hpp"

#include <algorithm>

namespace kelvo::projection {

std::expected<std::unique_ptr<ProjectedPack>, ProjectionError> project_day(
    const ProjectSnapshot& snapshot, std::string_view shoot_day_id, RolePreset role,
    const std::optional<std::string>& recipient_id) {
  std::optional<RecipientRef> recipient;
  if (recipient_id) {
    const auto found = access::recipient(snapshot, *recipient_id);
    if (!found) return std::unexpected(found.error());
    if (found->person->role_preset != role)
      return std::unexpected(ProjectionError::RecipientUnavailable);
    recipient = *found;
  } else if (role != RolePreset::ProducerUpm) {
    return std::unexpected(ProjectionError::RecipientRequired);
  }

  const auto same_id = [&](const auto& entry) { return entry.first == shoot_day_id; };
  const auto found_day = std::ranges::find_if(snapshot.shoot_days, same_id);
  if (found_day == snapshot.shoot_days.end() ||
      std::ranges::count_if(snapshot.shoot_days, same_id) != 1) {
    return std::unexpected(ProjectionError::DayUnavailable);
  }
  const DayRef day{.id = found_day->first, .day = &found_day->second};
  if (recipient && !access::authorized(snapshot, day, role, *recipient)) {
    return std::unexpected(ProjectionError::RecipientUnavailable);
  }

  auto pack = std::make_unique<ProjectedPack>();
  if (role == RolePreset::CrewDayScoped) {
    if (const auto next = access::tomorrow(snapshot, day, *recipient)) {
      pack->tomorrow = content::project(snapshot, *next, role, recipient, false);
    }
  }
  if (role == RolePreset::ClientAgencyReadOnly && recipient) {
    pack->boards = lookbook::shared(snapshot, recipient->id, day.day->unit);
  }
  pack->day = content::project(snapshot, day, role, recipient, true);
  if (role == RolePreset::ProducerUpm)
    pack->schedule_days = content::schedule_scope(snapshot, nullptr);
  if (role == RolePreset::AdDeptHead)
    pack->schedule_days = content::schedule_scope(snapshot, &day.day->unit);
  pack->project_id = snapshot.project.id;
  pack->project_title = snapshot.project.title;
  pack->recipient_id = recipient_id;
  pack->role = role;
  return pack;
}

}  // namespace kelvo::projection
