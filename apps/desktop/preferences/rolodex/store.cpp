/*
 * Reads and changes the contact list held in a private bundle, with the preferences list as the
 * fallback. Both public write functions hand a callback to write_contacts, which owns the sequence
 * of open, begin, read, change and commit. Reading takes a separate path that looks for the bundle
 * before opening it. Both paths decode the list through stored_contacts, so a malformed stored
 * value fails a read and a write alike.
 */
#include "desktop/preferences/rolodex/store.hpp"

#include "core/commands/command.hpp"
#include "core/json/json.hpp"
#include "core/production_settings/settings.hpp"
#include "store/random_id.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/write_transaction.hpp"

#include <algorithm>

namespace kelvo::desktop::preferences::rolodex {

namespace {

std::expected<Contacts, std::string> fallback_list(const Preferences& preferences) {
  return preferences.read([](const Settings& settings) { return settings.rolodex; });
}

// The list is handed over for change; `change` answers whether there is
// anything to store, or a failure text.
using Change = std::function<std::expected<bool, std::string>(Contacts&)>;

// Runs `change` between the read and the commit. An error or a false answer returns before
// commit_command, leaving the open transaction to be rolled back.
std::expected<void, std::string> write_contacts(const Preferences& preferences,
                                                const Change& change) {
  // Fetched before the bundle is opened, so a failure here returns without touching the bundle.
  auto fallback = fallback_list(preferences);
  if (!fallback) return std::unexpected(std::move(fallback.error()));
  auto bundle = preferences.open_private_bundle(bundle_name);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  // Rolled back by its destructor on every early return below.
  auto transaction = store::begin_write(bundle->connection());
  if (!transaction) return std::unexpected(store::to_string(transaction.error()));
  auto snapshot = store::snapshot::read(bundle->connection(), bundle->project_id());
  if (!snapshot) return std::unexpected(store::to_string(snapshot.error()));
  auto list = stored_contacts(snapshot->project, std::move(*fallback));
  if (!list) return std::unexpected(json::to_string(list.error()));
  auto changed = change(*list);
  if (!changed) return std::unexpected(std::move(changed.error()));
  if (!*changed) return {};
  // Starts from the snapshot's details, so the command carries the project's present details with
  // just this one key set.
  ProjectDetails details = details_of(snapshot->project);
  if (!set_setting(details.settings, settings_key, json::to_value(*list))) {
    return std::unexpected(
        store::to_string(store::refuse(to_string(SettingsError::NotAnObject)).error()));
  }
  auto committed = bundle->executor().commit_command(
      std::move(*transaction), Command{command::SetProjectDetails{.value = std::move(details)}},
      store::executor::HistorySource::Ui);
  if (!committed) return std::unexpected(store::to_string(committed.error()));
  return {};
}

}  // namespace

// A stored null still yields a non-null pointer, so it goes to from_value and fails there; only a
// missing key selects the fallback.
json::Result<Contacts> stored_contacts(const ProjectInfo& project, Contacts fallback) {
  const json::Value* stored = project.settings.find(settings_key);
  if (stored == nullptr) return fallback;
  return json::from_value<Contacts>(*stored);
}

std::expected<Contacts, std::string> contacts(const Preferences& preferences) {
  auto fallback = fallback_list(preferences);
  if (!fallback) return std::unexpected(std::move(fallback.error()));
  // Opening would create a missing bundle, so existence is tested first and the fallback returned
  // without opening.
  auto found = path_exists(preferences.private_bundle_path(bundle_name));
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found) return std::move(*fallback);
  auto bundle = preferences.open_private_bundle(bundle_name);
  if (!bundle) return std::unexpected(std::move(bundle.error()));
  auto snapshot = bundle->project_snapshot();
  if (!snapshot) return std::unexpected(store::to_string(snapshot.error()));
  auto list = stored_contacts(snapshot->project, std::move(*fallback));
  if (!list) return std::unexpected(json::to_string(list.error()));
  return std::move(*list);
}

// The callback captures `card` by reference and fills in its id, which is known only once the
// current list has been searched. The finished card is returned after the commit succeeds.
std::expected<RolodexPerson, std::string> save_contact(const Preferences& preferences,
                                                       std::string_view source_project,
                                                       std::string_view source_person,
                                                       const Person& person) {
  RolodexPerson card{.name = person.name,
                     .dept = person.dept,
                     .role = person.role,
                     .phone = person.phone,
                     .email = person.email};
  auto written =
      write_contacts(preferences, [&](Contacts& list) -> std::expected<bool, std::string> {
        // The first entry meeting either condition wins. If entry 0 was saved from person p7 of
        // film and entry 1 has card id p7, saving p7 of film refreshes entry 0. The id match
        // ignores the project.
        const auto entry = std::ranges::find_if(list, [&](const SavedContact& saved) {
          return saved.contact.id == source_person ||
                 (saved.source_person == source_person && saved.source_project == source_project);
        });
        if (entry != list.end()) {
          // The assignment below replaces the whole contact, id included, so the existing id is
          // copied into the card first.
          card.id = entry->contact.id;
          entry->contact = card;
        } else {
          card.id = store::random_uuid();
          list.push_back(SavedContact{.source_project = std::string(source_project),
                                      .source_person = std::string(source_person),
                                      .contact = card});
        }
        return true;
      });
  if (!written) return std::unexpected(std::move(written.error()));
  return card;
}

// Wraps the plain bool answer as a success value, so an edit of this kind has no way to report a
// failure text.
std::expected<void, std::string> edit_contacts(const Preferences& preferences,
                                               const std::function<bool(Contacts&)>& edit) {
  return write_contacts(
      preferences, [&](Contacts& list) -> std::expected<bool, std::string> { return edit(list); });
}

}  // namespace kelvo::desktop::preferences::rolodex
