/*
 * Keeps contacts in a private bundle of the preferences, apart from any project, and copies people
 * between it and the open project. Saving takes a person out of a project snapshot, and adding
 * puts a contact into the project as an edit. The two sides have separate histories, so undo here
 * works on the bundle alone.
 */
#include "desktop/preference_commands/rolodex.hpp"

#include "desktop/app/app.hpp"
#include "desktop/commands/edit_road.hpp"
#include "desktop/ipc/refusal.hpp"
#include "desktop/preferences/rolodex/store.hpp"

#include <algorithm>
#include <tuple>

namespace kelvo::desktop {
namespace {

using preferences::rolodex::Contacts;
using preferences::rolodex::RolodexPerson;
using preferences::rolodex::SavedContact;

}  // namespace

Answer<std::vector<RolodexPerson>> list_rolodex_people(App& app) {
  auto list = preferences::rolodex::contacts(app.services().preferences);
  if (!list) return std::unexpected(std::move(list.error()));
  std::vector<RolodexPerson> cards;
  cards.reserve(list->size());
  for (SavedContact& saved : *list) cards.push_back(std::move(saved.contact));
  // The id settles equal names: two cards named Ana with ids b and a come out as a, b.
  std::ranges::stable_sort(cards, {},
                           [](const RolodexPerson& card) { return std::tie(card.name, card.id); });
  return cards;
}

Answer<RolodexPerson> save_person_to_rolodex(App& app, std::string person_id) {
  // The session is locked only while the snapshot is taken, not during the save. The person found
  // below points into this snapshot, so it has to live until the save is done.
  std::expected<ProjectSnapshot, std::string> snapshot;
  {
    auto session = app.lock_session();
    snapshot = session->snapshot();
  }
  if (!snapshot) return std::unexpected(std::move(snapshot.error()));
  const Person* person = json::find_keyed<Person>(snapshot->people, person_id);
  if (person == nullptr) return refuse(Refusal::DirectoryPersonMissing);
  return preferences::rolodex::save_contact(app.services().preferences, snapshot->project.id,
                                            person_id, *person);
}

Answer<std::string> add_rolodex_person(App& app, std::string id) {
  auto list = preferences::rolodex::contacts(app.services().preferences);
  if (!list) return std::unexpected(std::move(list.error()));
  // The entry points into the list and is used again inside the edit, so the list must stay
  // unchanged until then.
  const auto entry =
      std::ranges::find(*list, id, [](const SavedContact& saved) { return saved.contact.id; });
  if (entry == list->end()) return refuse(Refusal::RolodexPersonMissing);
  const Person person = preferences::rolodex::project_contact(entry->contact);
  auto events = run_derived_edit(
      app, [&](const ProjectSnapshot& snapshot) -> std::expected<Command, std::string_view> {
        // Decided on the snapshot the edit is built from. A contact is already in the directory if
        // its own id is there from an earlier add, or if it was saved from this project and that
        // person still exists. Once the original person is deleted, the contact can be added back.
        const bool same_id = json::find_keyed<Person>(snapshot.people, id) != nullptr;
        const bool saved_from_here =
            snapshot.project.id == entry->source_project &&
            json::find_keyed<Person>(snapshot.people, entry->source_person) != nullptr;
        if (same_id || saved_from_here)
          return std::unexpected(to_string(Refusal::RolodexPersonInDirectory));
        // The person is stored under the contact's id, which lets the first test above catch a
        // second add.
        return Command{command::SetPerson{.id = id, .value = person}};
      });
  if (!events) return std::unexpected(std::move(events.error()));
  return id;
}

Answer<Null> remove_rolodex_person(App& app, std::string id) {
  auto removed =
      preferences::rolodex::edit_contacts(app.services().preferences, [&](Contacts& list) {
        // Reports whether a contact was erased; an unknown id erases none and gives false.
        return std::erase_if(list,
                             [&](const SavedContact& saved) { return saved.contact.id == id; }) > 0;
      });
  if (!removed) return std::unexpected(std::move(removed.error()));
  return Null{};
}

// People already added to a project stay there, because that was an edit of the project.
Answer<Null> undo_rolodex_change(App& app) {
  auto bundle = app.services().preferences.open_private_bundle(preferences::rolodex::bundle_name);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  if (auto undone = bundle->executor().undo(); !undone)
    return std::unexpected(store::to_string(undone.error()));
  return Null{};
}

}  // namespace kelvo::desktop
