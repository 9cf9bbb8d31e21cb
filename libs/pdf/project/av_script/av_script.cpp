/*
 * Turns a project's A/V rows into the plain document that is compiled to PDF. The rows are first
 * grouped and timed by kelvo::av_script; each scene is then given its printed number and heading,
 * and each row the code of its shot. Totals are gathered along the way, so they cover just the
 * scenes that were kept.
 */
#include "pdf/project/av_script/av_script.hpp"

#include "core/av/av_script.hpp"
#include "pdf/project/project.hpp"
#include "pdf/project/running_time.hpp"

#include <fmt/format.h>

#include <map>
#include <set>

namespace kelvo::pdf {
namespace av_script {

Document av_script_input(const Project& project) {
  const ProjectSnapshot& snapshot = project.snapshot();
  // Keys and pointers refer into the snapshot, so nothing is copied and the map is valid only as
  // long as the snapshot is.
  std::map<std::string_view, const Shot*, std::less<>> shots;
  for (const auto& [id, shot] : snapshot.shots) shots.emplace(id, &shot);

  const AvScript script = kelvo::av_script(snapshot.scenes, snapshot.av_rows);
  Document out{.production = snapshot.project.title,
               .revision = project.revision(),
               .scenes = {},
               .duration = running_time(script.total_duration_seconds),
               .row_count = 0,
               .linked_shot_count = 0};
  // A set, so a shot linked from several rows counts once.
  std::set<std::string_view> linked;
  for (const AvScene& av_scene : script.scenes) {
    if (av_scene.rows.empty()) continue;
    const auto position = project.scene_index(av_scene.scene_id);
    // A scene the project has no position for cannot be numbered, so its rows are left out.
    if (!position) continue;
    Scene scene{.heading = fmt::format("{}  {}", project.scene_number(*position),
                                       project.scenes()[*position].second->script.heading),
                .duration = running_time(av_scene.total_duration_seconds),
                .rows = {}};
    for (const auto& [row_id, row] : av_scene.rows) {
      std::string shot = "—";
      if (row.shot_id) {
        // An id with no matching shot keeps the dash and is not counted as linked.
        if (const auto found = shots.find(*row.shot_id); found != shots.end()) {
          shot = found->second->code;
          linked.insert(found->first);
        }
      }
      scene.rows.push_back({.video = row.video_text,
                            .audio = row.audio_text,
                            .duration = running_time(row.duration_seconds),
                            .shot = std::move(shot),
                            .notes = row.notes});
    }
    // Has to precede the move below, which gives the rows away.
    out.row_count += scene.rows.size();
    out.scenes.push_back(std::move(scene));
  }
  out.linked_shot_count = linked.size();
  return out;
}

}  // namespace av_script

std::expected<Bytes, PdfError> builders::av_script(const Project& project, const request::AvScript&,
                                                   const Printing& printing) {
  return compile(printing.kind, av_script::av_script_input(project), project.options());
}

}  // namespace kelvo::pdf
