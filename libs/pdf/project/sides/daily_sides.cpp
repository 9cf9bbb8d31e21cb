// The daily sides of a shoot day: each scene strip of the day, in board
// order, once at its first strip; day breaks, banners, missing and omitted
// scenes are left out.
#include "pdf/sides/daily_sides.hpp"

#include "pdf/project/dates.hpp"
#include "pdf/project/project.hpp"
#include "pdf/project/script/printed_script.hpp"

#include <set>

namespace kelvo::pdf {

std::expected<Bytes, PdfError> builders::daily_sides(const Project& project,
                                                     const request::DailySides& request,
                                                     const Printing& printing) {
  const auto position = project.day_position(request.shoot_day_id);
  if (!position) return std::unexpected(position.error());
  const auto& [day_id, day] = project.days()[*position];
  sides::DailySides sheet{.production = project.snapshot().project.title,
                          .day = day->day_num,
                          .date = date(day->date),
                          .revision = project.revision(),
                          .schedule = {}};
  std::set<std::size_t> taken;
  for (const auto& [strip_id, strip] : project.strips(day_id)) {
    const auto* scene = std::get_if<strip_kind::Scene>(&strip->kind);
    if (scene == nullptr) continue;
    const auto scene_position = project.scene_index(scene->scene_id);
    if (!scene_position || !taken.insert(*scene_position).second) continue;
    sheet.schedule.push_back(
        {.row = project.scene_row(*scene_position, day->location_id), .position = *scene_position});
  }
  return sides::render_daily_sides_with_options(printing.kind, sheet, printed_script(project),
                                                project.options());
}

}  // namespace kelvo::pdf
