// The file panel commands. Each shows one panel through the dialog service,
// waits for the user without holding any lock, and answers the chosen path
// as text or null on a cancel (a cancel is never an error). They read,
// create and check nothing on disk.
#pragma once

#include "desktop/dialogs/kinds.hpp"
#include "desktop/ipc/command.hpp"
#include "desktop/services/services.hpp"

#include <optional>
#include <string>

namespace kelvo::desktop {

// Shows the panel and waits for its one answer: the chosen path as text,
// none on a cancel, "The chosen path is not valid Unicode.", or "channel
// closed" when the service dropped the answer.
[[nodiscard]] Answer<std::optional<std::string>> ask_panel(FileDialogs& dialogs,
                                                           PanelRequest request);

// A folder panel for Project, else a file panel with the kind's filter.
[[nodiscard]] Answer<std::optional<std::string>> pick_open_path(App& app, OpenKind kind);

// A save panel titled "Save" proposing the last component of
// `suggested_name` with the kind's extension ("Suggest a file name." when
// there is no such component; no panel then). The answer is not checked
// against the extension.
[[nodiscard]] Answer<std::optional<std::string>> pick_save_path(App& app, SaveKind kind,
                                                                std::string suggested_name);

// A folder panel titled "Choose export folder".
[[nodiscard]] Answer<std::optional<std::string>> pick_directory(App& app);

}  // namespace kelvo::desktop
