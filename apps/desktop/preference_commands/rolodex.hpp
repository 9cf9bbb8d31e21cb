// The rolodex commands of the interface. Only add_rolodex_person changes the
// open production (one ordinary step of its history, published like any
// edit); the others touch only the preferences and the "crew-rolodex"
// bundle, emit no event, and never lock the session except to read a
// snapshot.
#pragma once

#include "desktop/ipc/command.hpp"
#include "desktop/ipc/values.hpp"
#include "desktop/preferences/rolodex_person.hpp"

#include <string>
#include <vector>

namespace kelvo::desktop {

// Every card, by name then id in byte order (no case folding), ties kept.
[[nodiscard]] Answer<std::vector<preferences::rolodex::RolodexPerson>> list_rolodex_people(
    App& app);
// "The directory person could not be found." for an unknown id. A project
// opened read-only is accepted: nothing is written to it.
[[nodiscard]] Answer<preferences::rolodex::RolodexPerson> save_person_to_rolodex(
    App& app, std::string person_id);
// Adds the first card with contact id `id` to the directory under that id.
// "The Rolodex person could not be found."; "Invalid command: This Rolodex
// person is already in the project directory." when the id, or the person
// it was saved from in this very project, is already there.
[[nodiscard]] Answer<std::string> add_rolodex_person(App& app, std::string id);
// Removes every card with contact id `id` as one step; an unknown id is no
// error and writes nothing.
[[nodiscard]] Answer<Null> remove_rolodex_person(App& app, std::string id);
// Reverts the newest rolodex change; nothing to undo is no error.
[[nodiscard]] Answer<Null> undo_rolodex_change(App& app);

}  // namespace kelvo::desktop
