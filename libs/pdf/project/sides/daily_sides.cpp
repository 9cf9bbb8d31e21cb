// The daily sides of a shoot day: each scene strip of the day, in board
// order, once at its first strip (day breaks, banners, missing and omitted
// scenes left out), compiled as panels and imposed two up.
#include "pdf/project/sides/daily_sides.hpp"

#include "core/rules/pagination.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/project/project.hpp"
#include "pdf/project/script/printed_script.hpp"
#include "pdf/project/sides/imposition.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace kelvo::pdf::sides {

// Works with two orders at once: `sides.schedule` keeps its own order for the table, while a
// sorted copy of the positions drives the scene texts. The view only borrows `sides`, which
// therefore has to outlive the compile.
std::expected<Bytes, PdfError> render_daily_sides_with_options(TemplateKind kind,
                                                               const DailySides& sides,
                                                               std::span<const ScriptScene> script,
                                                               const PrintOptions& options) {
  std::vector<std::size_t> positions;
  for (const SideScene& entry : sides.schedule) positions.push_back(entry.position);
  std::ranges::sort(positions);
  // Equal positions are adjacent after the sort, so 12, 3, 7, 3 becomes 3, 7, 12. The loop below
  // moves pages out by position, and a repeat would find them already moved from.
  positions.erase(std::ranges::unique(positions).begin(), positions.end());
  for (const std::size_t position : positions) {
    // The bounds test comes first because the second operand indexes the script. Checking the
    // positions here also covers the unchecked indexing below.
    if (position >= script.size() || script[position].omitted) {
      return std::unexpected(
          data_error(fmt::format("scene at script index {} is missing or omitted", position)));
    }
  }

  // Holds one entry per scene, parallel to `script`, so a position indexes both.
  auto pages = paginate(script);
  SidesView view{.sheet = std::cref(sides), .scene_list = {}, .scenes = {}};
  for (const std::size_t position : positions) {
    const auto& number = script[position].number;
    // A scene without a number is labelled by its one-based position: position 4 prints as S5.
    view.scenes.push_back(script::printed_scene(number ? *number : fmt::format("S{}", position + 1),
                                                std::move(pages[position]), script[position]));
    if (!view.scene_list.empty()) view.scene_list += ", ";
    view.scene_list += view.scenes.back().number;
  }
  const auto panels = compile_read(kind, view, options);
  if (!panels) return std::unexpected(panels.error());
  return two_up(*panels->document);
}

}  // namespace kelvo::pdf::sides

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
    // A strip whose scene has no index is skipped, as is a scene already taken; the first test
    // must precede the dereference. Strips at 12, 3, 7, 3 leave 12, 3, 7 in the schedule.
    if (!scene_position || !taken.insert(*scene_position).second) continue;
    sheet.schedule.push_back(
        {.row = project.scene_row(*scene_position, day->location_id), .position = *scene_position});
  }
  // The script is built from the same project, so the positions collected above index it directly.
  return sides::render_daily_sides_with_options(printing.kind, sheet, printed_script(project),
                                                project.options());
}

}  // namespace kelvo::pdf
