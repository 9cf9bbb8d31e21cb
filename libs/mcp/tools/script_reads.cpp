/*
 * Builds the JSON answers about scenes, scripts, the stripboard, shots and project-wide reports
 * from one const snapshot. Small helpers join a record with data kept in separate maps under the
 * same id and write null where there is no entry. The report tools pass the snapshot on to the
 * reports functions and convert what comes back. Only the scene script lookup refuses an unknown
 * id; the filters here simply match nothing.
 */
#include "core/reports/call_sheet_warnings.hpp"
#include "core/reports/power.hpp"
#include "core/reports/scheduled_elements.hpp"
#include "mcp/tools/reads.hpp"

#include <optional>
#include <string_view>

namespace kelvo::mcp::tools {
namespace {

using Object = json::Value::Object;

// The view points into the caller's string, so the input must outlive its use. Both callers pass a
// member of their input and finish the report within the same return statement. An empty optional
// stays empty, which means no filter.
std::optional<std::string_view> view_of(const std::optional<std::string>& id) {
  if (!id) return std::nullopt;
  return std::string_view(*id);
}

template <class T>
json::Value optional_value(const std::optional<T>& value) {
  return value ? json::Value(*value) : json::Value();
}

json::Value scene_summary(const ProjectSnapshot& snapshot, const std::string& id,
                          const Scene& scene) {
  // Estimates are stored apart from scenes, and the lookup keeps a missing one distinct from zero:
  // s1 has an estimate of 0 and shows 0, s2 has none and shows null.
  const auto estimate = snapshot.scene_estimates.find(id);
  return Object{
      {"id", id},
      {"number", optional_value(scene.script.number)},
      {"heading", scene.script.heading},
      {"location", scene.script.location},
      {"int_ext", json::to_value(scene.script.int_ext)},
      {"time_of_day", json::to_value(scene.script.time_of_day)},
      {"synopsis", scene.synopsis},
      {"page_eighths", scene.script.length.eighths},
      {"status", json::to_value(scene.status)},
      {"estimate_minutes",
       estimate == snapshot.scene_estimates.end() ? json::Value() : json::Value(estimate->second)},
  };
}

json::Value shot_entry(const ProjectSnapshot& snapshot, const std::string& id, const Shot& shot) {
  // Looked up with find because a shot may have no details; h2 in the fixture has none and gets
  // null.
  const auto details = snapshot.shot_details.find(id);
  return Object{
      {"id", id},
      {"shot", json::to_value(shot)},
      {"details",
       details == snapshot.shot_details.end() ? json::Value() : json::to_value(details->second)},
  };
}

}  // namespace

ReadAnswer list_scenes(const ProjectSnapshot& snapshot) {
  json::Value::Array scenes;
  scenes.reserve(snapshot.scenes.size());
  for (const auto& [id, scene] : snapshot.scenes)
    scenes.push_back(scene_summary(snapshot, id, scene));
  // Elements and tags are given once for the whole project beside the scenes, not nested in each
  // scene, so a client has to match them up itself.
  return Object{{"scenes", std::move(scenes)},
                {"elements", json::to_value(snapshot.elements)},
                {"tags", json::to_value(snapshot.tags)}};
}

ReadAnswer get_scene_script(const ProjectSnapshot& snapshot, const SceneId& input) {
  const Scene* scene = json::find_keyed<Scene>(snapshot.scenes, input.scene_id);
  if (scene == nullptr) {
    return std::unexpected(ProtocolError{error_code::invalid_params, std::string(unknown_scene)});
  }
  return Object{{"scene_id", input.scene_id}, {"script", json::to_value(scene->script)}};
}

// No sorting happens here, so the order the tests expect, scheduled strips before the boneyard,
// has to come from the snapshot's strips and their conversion.
ReadAnswer get_stripboard(const ProjectSnapshot& snapshot) {
  return Object{{"shoot_days", json::to_value(snapshot.shoot_days)},
                {"strips", json::to_value(snapshot.strips)},
                {"alternates", json::to_value(snapshot.alternate_stripboards)}};
}

ReadAnswer list_shots(const ProjectSnapshot& snapshot, const SceneFilter& input) {
  json::Value::Array shots;
  for (const auto& [id, shot] : snapshot.shots) {
    // The scene id is not checked against the scenes, so "nope" skips each shot and gives an empty
    // list. Without a filter the first test is false and no shot is skipped.
    if (input.scene_id && shot.scene_id != *input.scene_id) continue;
    shots.push_back(shot_entry(snapshot, id, shot));
  }
  return Object{{"shots", std::move(shots)}};
}

ReadAnswer get_project_summary(const ProjectSnapshot& snapshot) {
  const ProjectInfo& project = snapshot.project;
  return Object{
      {"id", project.id},
      {"title", project.title},
      {"production_company", project.prodco},
      {"region", project.region_preset},
      {"scene_count", std::uint64_t{snapshot.scenes.size()}},
      {"shoot_day_count", std::uint64_t{snapshot.shoot_days.size()}},
      {"shot_count", std::uint64_t{snapshot.shots.size()}},
      {"active_revision_id", optional_value(project.active_revision)},
  };
}

// The report itself is the answer, without a wrapping member, so day_ids sits at the top level.
ReadAnswer get_dood(const ProjectSnapshot& snapshot) {
  return json::to_value(reports::dood(snapshot));
}

// An unknown day is passed on to the report and comes back as an empty list, unlike list_gear,
// which refuses it.
ReadAnswer get_call_sheet_warnings(const ProjectSnapshot& snapshot, const DayFilter& input) {
  return Object{{"warnings", json::to_value(reports::call_sheet_warnings(
                                 snapshot, view_of(input.shoot_day_id)))}};
}

ReadAnswer get_overhead_power_summary(const ProjectSnapshot& snapshot, const PowerFilter& input) {
  return Object{
      {"overheads", json::to_value(reports::overhead_power(snapshot, view_of(input.overhead_id)))}};
}

}  // namespace kelvo::mcp::tools
