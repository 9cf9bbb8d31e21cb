// Where the global rolodex lives and its two write paths. The primary store
// is the settings key "rolodex" of the private bundle "crew-rolodex"; until
// that key exists the list kept in the preferences file is read instead
// (and never written). Every write is one SetProjectDetails step of that
// bundle's own undo history, taken in one IMMEDIATE transaction from the
// read of the current list to the commit, so two writers never lose each
// other's change.
//
// Nothing is cached: every call opens the bundle and closes it before it
// returns. The preferences lock is held only to copy the fallback list.
// Safe from any thread.
#pragma once

#include "core/json/error.hpp"
#include "core/production/project_info.hpp"
#include "desktop/preferences/preferences.hpp"
#include "desktop/preferences/rolodex_person.hpp"

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::desktop::preferences::rolodex {

inline constexpr std::string_view bundle_name = "crew-rolodex";
inline constexpr std::string_view settings_key = "rolodex";

using Contacts = std::vector<SavedContact>;

// The list stored in the project's settings, else `fallback` when the key
// is absent. A stored value that is not an array of entries (null
// included) is a JSON error, never an empty list.
[[nodiscard]] json::Result<Contacts> stored_contacts(const ProjectInfo& project, Contacts fallback);

// The current rolodex in stored order. Never creates the bundle.
[[nodiscard]] std::expected<Contacts, std::string> contacts(const Preferences& preferences);

// Adds the production's directory person `source_person` of project
// `source_project` to the rolodex, or refreshes the first entry standing for
// it (its card id is the person's id, or it was saved from that person of
// that project), keeping that entry's sources and place. A new card gets a
// random version-4 UUID. Returns the card saved; always one history step.
[[nodiscard]] std::expected<RolodexPerson, std::string> save_contact(
    const Preferences& preferences, std::string_view source_project, std::string_view source_person,
    const Person& person);

// Runs `edit` on the current list inside one write transaction; `edit`
// answers whether it changed the list. No change: rolled back, no history
// step. Creates the bundle when it is missing.
[[nodiscard]] std::expected<void, std::string> edit_contacts(
    const Preferences& preferences, const std::function<bool(Contacts&)>& edit);

}  // namespace kelvo::desktop::preferences::rolodex
