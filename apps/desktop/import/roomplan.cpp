/*
 * Reads a room scan from disk, parses it into an overhead plan and commits that plan through the
 * bundle's executor, then publishes the resulting events. The session lock is taken twice: briefly
 * to check the project and keep its bundle handle, then again after parsing to compare handles and
 * write. A failure at any step returns its refusal before anything is published.
 */
#include "desktop/import/roomplan.hpp"

#include "desktop/app/app.hpp"
#include "desktop/import/script.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "parsers/roomplan/roomplan.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kelvo::desktop::imports {
namespace {

// The reader refuses more; one byte past it is read so that it can.
constexpr std::size_t max_roomplan_bytes = 4'194'304;

// A scene can be left out in two separate ways, by its script or by its status, and either one
// makes it inactive.
bool active_scene(const Scene& scene) {
  return !scene.script.omitted && scene.status != SceneStatus::Omitted;
}

}  // namespace

Answer<Events> import_roomplan(App& app, std::string path, std::string scene_id, std::string name) {
  if (auto absolute = absolute_path(path); !absolute) return std::unexpected(absolute.error());
  std::shared_ptr<SharedBundle> started_on;
  {
    auto session = app.lock_session();
    // Asked before the file is touched, so an unsaved project gets this refusal even when the path
    // leads nowhere.
    if (session->path().empty()) return refuse(Refusal::RoomPlanUnsaved);
    if (auto bundle = session->editable_bundle(); !bundle)
      return std::unexpected(std::move(bundle.error()));
    started_on = session->shared_bundle();
  }
  auto bytes = intake::read_import(path, max_roomplan_bytes, Refusal::RoomPlanNotRegular);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto overhead = parsers::roomplan::parse(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), scene_id,
      name);
  if (!overhead) return std::unexpected(parsers::roomplan::to_string(overhead.error()));

  auto session = app.lock_session();
  if (session->shared_bundle() != started_on) return refuse(Refusal::RoomPlanProjectChanged);
  Events events;
  {
    // The inner block lets go of the bundle before publish runs, while the session lock stays
    // held.
    auto bundle = session->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    const std::string id = new_id();
    auto applied = (*bundle)->executor().apply_from_snapshot(
        store::executor::HistorySource::Ui,
        [&](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
          // The scene is looked up in the snapshot the command is built from, so one omitted while
          // the file was being parsed is still refused. Ids must match exactly: "S1" does not find
          // "s1".
          for (const auto& [scene, value] : snapshot.scenes) {
            if (scene == overhead->scene_id && active_scene(value))
              return parsers::roomplan::import_command(id, *overhead);
          }
          return std::unexpected(to_string(Refusal::RoomPlanSceneInactive));
        });
    if (!applied) return std::unexpected(store::to_string(applied.error()));
    events = std::move(*applied);
  }
  session->publish(app.services(), events);
  return events;
}

}  // namespace kelvo::desktop::imports
