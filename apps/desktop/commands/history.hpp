// Interactive edits and the undo history: apply one command, undo, redo and
// the history depths. Every failure of the three editing commands travels as
// {"Message": sentence}; the project is then as it was.
#pragma once

#include "core/commands/command.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/session/session.hpp"
#include "desktop/session/values.hpp"

#include <cstdint>

namespace kelvo::desktop {

// How the person made an edit; kept in the history as "ui" or "keyboard".
// An MCP client's edits never arrive this way.
#define KELVO_EDIT_SOURCE(X) X(Ui) X(Keyboard)
enum class EditSource : std::uint8_t { KELVO_EDIT_SOURCE(KELVO_ENUMERATOR) };

// Applies `command` as one undoable edit and returns its events. The range
// and asset checks run before any lock and refuse with their own sentence;
// the executor's refusals follow (a validation sentence bare).
[[nodiscard]] Answer<Events> apply_command(App& app, Command command, EditSource source);

// Replays the newest applied edit's inverse (the oldest undone edit). Nothing
// to replay is an empty list with nothing published.
[[nodiscard]] Answer<Events> undo(App& app);
[[nodiscard]] Answer<Events> redo(App& app);

// The undo and redo depths of the open project.
[[nodiscard]] Answer<HistoryChanged> get_history_status(App& app);

}  // namespace kelvo::desktop

template <>
struct kelvo::json::Describe<kelvo::desktop::EditSource> {
  static constexpr std::string_view name = "EditSource";
  static constexpr std::string_view module = "kelvo_desktop::ipc";
  static constexpr auto variants = KELVO_ENUM_NAMES(kelvo::desktop::EditSource, KELVO_EDIT_SOURCE);
};
#undef KELVO_EDIT_SOURCE
