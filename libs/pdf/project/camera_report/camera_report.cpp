/*
 * Builds the camera report of one shoot day by deciding, take by take, which day it was recorded
 * on. Takes are matched by recording time against the days of the same unit, and the day's planned
 * scenes settle equal matches. Rows and totals are gathered in a single pass over the take log,
 * and the builder at the end compiles the result into a document.
 */
#include "pdf/project/camera_report/camera_report.hpp"

#include "core/slate/take_log.hpp"
#include "core/text/decimal.hpp"
#include "pdf/project/dates.hpp"
#include "pdf/project/project.hpp"
#include "pdf/project/running_time.hpp"

#include <fmt/format.h>

namespace kelvo::pdf {
namespace camera_report {
namespace {

// Inside a window ranks above merely on the day's date.
int rank(CaptureMatch match) { return match == CaptureMatch::Inside ? 2 : 1; }

}  // namespace

// Picks the day with the best match: rank first, then whether the day plans the take's scene.
// Returns nothing when no day matches or when the best match is shared.
std::optional<std::string_view> day_of_take(std::span<const CameraDay> days,
                                            const OffsetDateTime& recorded_at,
                                            std::string_view scene_id) {
  const CameraDay* best = nullptr;
  int best_rank = 0;
  bool best_holds = false;
  bool tied = false;
  for (const CameraDay& day : days) {
    const CaptureMatch match = day.window.capture_match(recorded_at);
    if (match == CaptureMatch::Outside) continue;
    const int candidate_rank = rank(match);
    const bool holds = day.scene_ids.contains(scene_id);
    // A day whose window holds the time beats one that only shares the date, even if the latter
    // plans the scene. The scene counts only between equal ranks.
    const bool better = best == nullptr || candidate_rank > best_rank ||
                        (candidate_rank == best_rank && holds && !best_holds);
    if (better) {
      best = &day;
      best_rank = candidate_rank;
      best_holds = holds;
      // A strictly better day ends any earlier tie. Two inside matches without the scene are tied
      // until a third inside match that plans it takes over.
      tied = false;
    } else if (candidate_rank == best_rank && holds == best_holds) {
      tied = true;
    }
  }
  // A tie gives no day rather than the first one found, so the answer does not depend on the order
  // of the days.
  if (best == nullptr || tied) return std::nullopt;
  return best->id;
}

std::expected<CameraReport, PdfError> camera_report_input(const Project& project,
                                                          std::string_view shoot_day_id) {
  const auto position = project.day_position(shoot_day_id);
  if (!position) return std::unexpected(position.error());
  const ProjectSnapshot& snapshot = project.snapshot();
  const auto& [day_id, day] = project.days()[*position];

  std::vector<CameraDay> candidates;
  // Every day of the unit competes, not just the requested one; otherwise a take that fits a
  // neighbouring day better would be claimed here.
  for (const auto& [id, other] : project.days()) {
    if (other->unit != day->unit) continue;
    auto window = snapshot.shoot_day_window(id);
    // A day without a window cannot claim takes. If it is the requested day, the report has no
    // rows.
    if (!window) continue;
    CameraDay candidate{.id = id, .window = std::move(*window), .scene_ids = {}};
    for (const auto& [strip_id, strip] : project.strips(id)) {
      if (const auto* scene = std::get_if<strip_kind::Scene>(&strip->kind))
        candidate.scene_ids.insert(scene->scene_id);
    }
    candidates.push_back(std::move(candidate));
  }

  CameraReport out{.production = snapshot.project.title,
                   .day = fmt::format("Day {} · {} · {}", day->day_num, date(day->date), day->unit),
                   .revision = project.revision(),
                   .rows = {},
                   .circled = 0,
                   .duration = {}};
  std::uint64_t seconds = 0;
  for (const TakeLogRow& row : take_log(snapshot.scenes, snapshot.shots, snapshot.takes)) {
    const Scene& scene = row.scene.get();
    const Shot& shot = row.shot.get();
    const Take& take = row.take.get();
    if (scene.unit != day->unit) continue;
    // An empty result also differs from day_id, so a take with no clear day is left out of the
    // report.
    if (day_of_take(candidates, take.recorded_at, shot.scene_id) != day_id) continue;
    seconds += take.duration_sec;
    if (take.circled) ++out.circled;
    out.rows.push_back({
        .scene = scene.script.number.value_or(""),
        .shot = shot.code,
        .number = take.take_num,
        .circled = take.circled,
        .camera_roll = take.camera_roll,
        .sound_roll = take.sound_roll,
        .lens = take.lens_mm ? fmt::format("{} mm", text::shortest_decimal(*take.lens_mm))
                             : std::string(),
        .duration = running_time(take.duration_sec),
        .notes = take.notes,
    });
  }
  // The total is formatted from the summed seconds, not put together from the rows' printed
  // durations.
  out.duration = running_time(seconds);
  return out;
}

}  // namespace camera_report

std::expected<Bytes, PdfError> builders::camera_report(const Project& project,
                                                       const request::CameraReport& request,
                                                       const Printing& printing) {
  const auto report = camera_report::camera_report_input(project, request.shoot_day_id);
  if (!report) return std::unexpected(report.error());
  return compile(printing.kind, *report, project.options());
}

}  // namespace kelvo::pdf
