// The project the window application starts on, without the window: the
// sample production in the data folder, created there on the first start.
// A sample that cannot be opened never stops the start: the window opens
// on a stand-in that says why, and the user opens or creates another
// project from there. Blocks the calling thread; no state of its own.
#pragma once

#include "desktop/preferences/preferences.hpp"
#include "desktop/session/session.hpp"

#include <expected>
#include <filesystem>
#include <string>

namespace kelvo::desktop::window {

// The sample's bundle folder inside `data_folder`.
[[nodiscard]] std::filesystem::path sample_folder(const std::filesystem::path& data_folder);

// A session on the sample of `data_folder` (made first when nothing is
// there), listed in the recent projects when that list is empty. When the
// sample is refused (damaged, a stray log, a number the interface cannot
// hold, a newer schema version, no room to create it) or cannot be put in a
// session, the session of Session::refused_start, whose refusal is
// store::open_failure's sentence naming the sample's folder; that line also
// goes to standard error, and the sample is never rebuilt or repaired.
// Fails only when not even the stand-in can be made.
[[nodiscard]] std::expected<Session, std::string> start_session(
    const std::filesystem::path& data_folder, preferences::Preferences& preferences);

}  // namespace kelvo::desktop::window
