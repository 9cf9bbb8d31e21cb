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

#include <cstddef>
#include <future>
#include <optional>
#include <system_error>

namespace kelvo::store::snapshot {

namespace {

// Below this much budget and daily text, decoding costs too little to be
// worth starting a thread for (about 0.2 ms at this size).
constexpr std::size_t text_worth_a_thread = 64 * 1024;

// The finance row's decoding: on a thread of its own when its texts are
// large (a series' budget is megabytes of JSON), so that it runs while the
// connection reads the other tables; otherwise, or when no thread can be
// started, when asked for. `texts` outlives the future and nothing else
// touches it meanwhile; it is freed as soon as it is decoded.
std::future<Result<rows::finance::Finance>> decode_aside(
    std::optional<rows::finance::Texts>& texts) {
  const auto decode = [&texts] {
    const auto decoding = std::move(texts);
    return rows::finance::decode(decoding);
  };
  const std::size_t size = texts ? texts->budget.size() + texts->daily.size() : 0;
  if (size >= text_worth_a_thread) {
    try {
      return std::async(std::launch::async, decode);
    } catch (const std::system_error&) {
      // No thread to spare: decoded in line instead.
    }
  }
  return std::async(std::launch::deferred, decode);
}

// Everything but the finance row.
Status read_tables(sqlite::Connection& connection, std::string_view project_id,
                   ProjectSnapshot& out) {
  auto days = rows::schedule::shoot_day_rows().list(connection, project_id);
  if (!days) return std::unexpected(days.error());
  out.shoot_days = std::move(*days);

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
  return status;
}

}  // namespace

Result<ProjectSnapshot> read(sqlite::Connection& connection, std::string_view project_id) {
  auto texts = rows::finance::read_texts(connection, project_id);
  if (!texts) return std::unexpected(texts.error());
  auto decoding = decode_aside(*texts);
  ProjectSnapshot out;
  const Status tables = read_tables(connection, project_id, out);
  // The finance row is read first, so its failure is the one reported.
  auto finance = decoding.get();
  if (!finance) return std::unexpected(finance.error());
  if (!tables) return std::unexpected(tables.error());
  out.budget = std::move(finance->budget);
  out.daily = std::move(finance->daily);
  follow_schedule(out.budget, out.shoot_days.size());
  return out;
}

}  // namespace kelvo::store::snapshot
