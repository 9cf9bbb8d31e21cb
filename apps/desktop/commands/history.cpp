/*
 * Turns the history commands into executor entries and leaves locking and publishing to run_edit.
 * The status query changes nothing, so it takes the session and the bundle itself and publishes
 * nothing.
 */
#include "desktop/commands/history.hpp"

#include "core/commands/validation/range_check.hpp"
#include "desktop/app/app.hpp"
#include "desktop/commands/edit_road.hpp"

namespace kelvo::desktop {
namespace {

using store::executor::CommandExecutor;
using store::executor::HistorySource;

// Any source other than the keyboard is recorded as the interface.
HistorySource history_source(EditSource source) {
  return source == EditSource::Keyboard ? HistorySource::Keyboard : HistorySource::Ui;
}

}  // namespace

Answer<Events> apply_command(App& app, Command command, EditSource source) {
  // The check yields a sentence when it refuses and nothing when the command may go on, so a value
  // here means failure.
  if (auto refused = wire::check_command(command)) return std::unexpected(std::move(*refused));
  return run_edit(app, [&](CommandExecutor& executor) {
    return executor.apply(command, history_source(source));
  });
}

Answer<Events> undo(App& app) {
  return run_edit(app, [](CommandExecutor& executor) { return executor.undo(); });
}

Answer<Events> redo(App& app) {
  return run_edit(app, [](CommandExecutor& executor) { return executor.redo(); });
}

Answer<HistoryChanged> get_history_status(App& app) {
  auto session = app.lock_session();
  // Asks for the plain bundle, not the editable one, since depths are only read.
  auto bundle = session->bundle();
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  auto depths = (*bundle)->history_depths();
  if (!depths) return std::unexpected(store::to_string(depths.error()));
  return HistoryChanged{.undo_depth = depths->undo, .redo_depth = depths->redo};
}

}  // namespace kelvo::desktop
