/*
 * Answers each call with one and the same error, without reading the arguments or touching the
 * connection. The parameters stay unnamed because no body uses them. The functions differ only in
 * what they would return on success, a Status, a Command or an optional value, and std::unexpected
 * fits each of these. A caller therefore meets an ordinary failed result and needs no special
 * case.
 */
#include "store/executor/pending.hpp"

namespace kelvo::store::executor {

// Returns a bare Error, so each function wraps it in std::unexpected itself; wording changed here
// changes for all of them.
Error unavailable() { return Error{Error::InvalidCommand{"This change is not available yet."}}; }

Result<std::optional<std::string>> active_revision(sqlite::Connection&, std::string_view) {
  return std::unexpected(unavailable());
}

namespace production {
// Events is left as it was, in keeping with the rule that a failed command announces nothing.
Result<Command> execute(sqlite::Connection&, std::string_view, const Command&, MutationMode,
                        Events&) {
  return std::unexpected(unavailable());
}
Status check_reference(sqlite::Connection&, std::string_view, std::string_view, std::string_view) {
  return std::unexpected(unavailable());
}
Status ensure_unlinked(sqlite::Connection&, std::string_view, std::string_view, std::string_view) {
  return std::unexpected(unavailable());
}
Status check_image_asset(sqlite::Connection&, std::string_view, std::string_view, std::string_view,
                         std::string_view) {
  return std::unexpected(unavailable());
}
Status ensure_element_unlinked_from_people(sqlite::Connection&, std::string_view, std::string_view) {
  return std::unexpected(unavailable());
}
Status ensure_scene_unlinked_from_alternates(sqlite::Connection&, std::string_view,
                                             std::string_view) {
  return std::unexpected(unavailable());
}
Status ensure_day_unlinked_from_alternates(sqlite::Connection&, std::string_view, std::string_view) {
  return std::unexpected(unavailable());
}
Status ensure_asset_unlinked_from_scout_photos(sqlite::Connection&, std::string_view,
                                               std::string_view) {
  return std::unexpected(unavailable());
}
// Fails instead of returning an empty optional, which would read as a shot without details.
Result<std::optional<ShotDetails>> shot_details(sqlite::Connection&, std::string_view,
                                                std::string_view) {
  return std::unexpected(unavailable());
}
}  // namespace production

namespace field_capture {
Result<Command> command(sqlite::Connection&, std::string_view, const FieldEdit&) {
  return std::unexpected(unavailable());
}
Result<Command> scout(sqlite::Connection&, std::string_view, std::string_view, std::string_view,
                      const std::optional<ScoutPhoto>&) {
  return std::unexpected(unavailable());
}
}  // namespace field_capture

}  // namespace kelvo::store::executor
