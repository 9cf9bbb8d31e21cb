#include "store/snapshot/snapshot.hpp"

#include "core/budget/groups/groups.hpp"
#include "store/assets/boards.hpp"
#include "store/assets/rows.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/details.hpp"
#include "store/rows/finance.hpp"
#include "store/rows/production.hpp"
#include "store/rows/schedule.hpp"
#include "store/rows/script.hpp"
#include "store/rows/takes.hpp"
#include "store/rows/visuals.hpp"

namespace kelvo::store::snapshot {

Result<ProjectSnapshot> read(sqlite::Connection& connection, std::string_view project_id) {
  ProjectSnapshot out;
  auto finance = rows::finance::read(connection, project_id);
  if (!finance) return std::unexpected(finance.error());
  out.budget = std::move(finance->budget);
  out.daily = std::move(finance->daily);

  auto days = rows::schedule::shoot_day_rows().list(connection, project_id);
  if (!days) return std::unexpected(days.error());
  out.shoot_days = std::move(*days);
  follow_schedule(out.budget, out.shoot_days.size());

  auto project = rows::production::project_rows().get(connection, project_id);
  if (!project) return std::unexpected(project.error());
  if (!*project) return std::unexpected(Error{Error::ProjectCount{}});
  out.project = std::move(**project);

  Status status;
  rows::detail::take(status, assets::list(connection, project_id), out.assets);
  rows::detail::take(status, boards::list(connection, project_id), out.boards);
  rows::detail::take(status, rows::script::scene_rows().list(connection, project_id), out.scenes);
  rows::detail::take(status, rows::script::revisions(connection, project_id), out.revisions);
  rows::detail::take(status, rows::script::elements(connection, project_id), out.elements);
  rows::detail::take(status, rows::script::tags(connection, out.scenes), out.tags);
  rows::detail::take(status, rows::schedule::all_strips(connection, project_id, out.shoot_days),
                     out.strips);
  rows::detail::take(status, rows::visuals::shots(connection, project_id, out.scenes), out.shots);
  rows::detail::take(status, rows::takes::all(connection, out.shots), out.takes);
  rows::detail::take(status, rows::av::list(connection, project_id, std::nullopt, std::nullopt),
                     out.av_rows);
  rows::detail::take(status, rows::visuals::overhead_rows().list(connection, project_id),
                     out.overheads);
  rows::detail::take(
      status,
      rows::production::details<double>(connection, project_id, "overheads", "north_angle_deg"),
      out.overhead_north_angles);
  rows::detail::take(status, rows::production::people(connection, project_id), out.people);
  rows::detail::take(status, rows::production::location_rows().list(connection, project_id),
                     out.locations);
  rows::detail::take(status, rows::production::call_sheet_rows().list(connection, project_id),
                     out.call_sheets);
  rows::detail::take(status,
                     rows::production::alternate_stripboard_rows().list(connection, project_id),
                     out.alternate_stripboards);
  rows::detail::take(status,
                     rows::production::details<std::uint32_t>(connection, project_id, "scenes",
                                                              "estimate_minutes"),
                     out.scene_estimates);
  rows::detail::take(status, rows::production::shot_details(connection, project_id),
                     out.shot_details);
  rows::detail::take(
      status,
      rows::production::details<std::string>(connection, project_id, "elements", "actor_name"),
      out.actor_names);
  if (!status) return std::unexpected(status.error());
  return out;
}

}  // namespace kelvo::store::snapshot
