/*
 * Turns the bytes of a contacts CSV into one edit that adds a person per record. import_people_csv
 * checks the path and reads the file before it locks the session, then hands the bytes to
 * import_people, which parses them and applies a single batch built by new_people. Rejected rows
 * are not a failure: they come back as a successful answer with errors filled and no events. The
 * events travel beside the result so that the outer function can publish them once the edit is
 * done.
 */
#include "desktop/import/people.hpp"

#include "desktop/app/app.hpp"
#include "desktop/import/script.hpp"
#include "desktop/intake/intake.hpp"
#include "desktop/ipc/paths.hpp"
#include "desktop/ipc/refusal.hpp"
#include "parsers/contacts/contacts.hpp"
#include "store/bundle/bundle.hpp"
#include "store/random_id.hpp"

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kelvo::desktop::imports {
namespace {

// One batch creating `people`, each under a new id. The list goes with the
// call, so its emptied records are not held through the write.
Command new_people(std::vector<Person> people) {
  command::Batch batch;
  batch.commands.reserve(people.size());
  // The loop below is bounded by the ids, so there must be no more of them than people.
  std::vector<std::string> ids = store::random_uuids(people.size());
  // Each person is moved once, straight into its command.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    batch.commands.emplace_back(std::in_place_type<command::SetPerson>, std::move(ids[i]),
                                std::move(people[i]));
  }
  return Command{std::move(batch)};
}

}  // namespace

Answer<std::pair<PeopleImport, Events>> import_people(Bundle& bundle, std::string_view bytes) {
  auto contacts = parsers::contacts::parse(bytes);
  if (!contacts) return std::unexpected(parsers::contacts::to_string(contacts.error()));
  PeopleImport result;
  if (!contacts->errors.empty()) {
    for (auto& error : contacts->errors) {
      result.errors.push_back({.row = error.row, .message = std::move(error.message)});
    }
    return std::pair{std::move(result), Events{}};
  }
  if (contacts->people.empty()) return std::pair{std::move(result), Events{}};
  // A batch beyond 32 bits of people cannot be held in memory.
  result.imported = static_cast<std::uint32_t>(contacts->people.size());
  // The count is taken above because this call moves the people away.
  auto events = bundle.executor().apply(new_people(std::move(contacts->people)),
                                        store::executor::HistorySource::Ui);
  if (!events) return std::unexpected(store::to_string(events.error()));
  return std::pair{std::move(result), std::move(*events)};
}

Answer<PeopleImport> import_people_csv(App& app, std::string path) {
  if (auto absolute = absolute_path(path); !absolute) return std::unexpected(absolute.error());
  auto bytes = intake::read_import(path, max_contacts_bytes, Refusal::ContactsNotRegular);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // The limit itself is allowed: 16,777,216 bytes pass, one more is refused.
  if (bytes->size() > max_contacts_bytes) return refuse(Refusal::ContactsTooLarge);
  auto session = app.lock_session();
  // Declared outside the block so that it outlives the bundle handle, which is gone before publish
  // runs.
  std::pair<PeopleImport, Events> imported;
  {
    auto bundle = session->editable_bundle();
    if (!bundle) return std::unexpected(std::move(bundle.error()));
    auto done = import_people(**bundle, *bytes);
    if (!done) return std::unexpected(std::move(done.error()));
    imported = std::move(*done);
  }
  session->publish(app.services(), imported.second);
  return std::move(imported.first);
}

}  // namespace kelvo::desktop::imports
