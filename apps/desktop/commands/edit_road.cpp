/*
 * Keeps the lock order and the publishing step of an edit in a single function. The two builder
 * forms only wrap their builder in an executor entry and hand it on.
 */
#include "desktop/commands/edit_road.hpp"

#include "desktop/app/app.hpp"

namespace kelvo::desktop {

Answer<Events> run_edit(App& app, const ExecutorEntry& entry) {
  auto session = app.lock_session();
  // Declared outside the block so that the events outlive the bundle guard.
  Events events;
  {
    auto bundle = session->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    auto executor = (*bundle)->executor();
    auto applied = entry(executor);
    if (!applied) return std::unexpected(store::to_string(applied.error()));
    events = std::move(*applied);
  }
  // The bundle guard is gone: publishing takes the bundle again to read the depths.
  session->publish(app.services(), events);
  return events;
}

Answer<Events> run_derived_edit(App& app, const store::executor::Build& build) {
  // Capturing the builder by reference is enough, because the entry is called before run_edit
  // returns.
  return run_edit(app, [&build](store::executor::CommandExecutor& executor) {
    return executor.apply_from_snapshot(store::executor::HistorySource::Ui, build);
  });
}

Answer<Events> run_checked_edit(App& app, const store::executor::BuildChecked& build) {
  return run_edit(app, [&build](store::executor::CommandExecutor& executor) {
    return executor.apply_checked_from_snapshot(store::executor::HistorySource::Ui, build);
  });
}

}  // namespace kelvo::desktop
