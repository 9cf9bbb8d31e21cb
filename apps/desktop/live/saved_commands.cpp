/*
 * Connects the interface's commands to the saved-session operations: each derives the data folder
 * from the App, calls the operation of the same name and passes on its answer, with null_of
 * turning a success without a value into Null.
 */
#include "desktop/live/saved_commands.hpp"

#include "desktop/app/app.hpp"
#include "desktop/preferences/preferences.hpp"

namespace kelvo::desktop::live {

namespace {

Answer<Null> null_of(std::expected<void, std::string> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return Null{};
}

}  // namespace

std::filesystem::path data_folder(const App& app) {
  return app.services().preferences.path().parent_path();
}

Answer<std::optional<saved::SavedLiveSession>> get_saved_live_session(App& app,
                                                                      std::string live_id) {
  // The time is left to its default argument, so unix_now() is evaluated afresh on each call.
  return saved::get_saved_live_session(data_folder(app), live_id);
}

Answer<Null> clear_saved_live_session(App& app, std::string live_id) {
  return null_of(saved::clear_saved_live_session(data_folder(app), live_id));
}

Answer<std::optional<saved::SavedCompanySession>> get_saved_company_session(App& app) {
  return saved::get_saved_company_session(data_folder(app));
}

Answer<Null> clear_saved_company_session(App& app) {
  return null_of(saved::clear_saved_company_session(data_folder(app)));
}

}  // namespace kelvo::desktop::live
