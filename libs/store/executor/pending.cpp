#include "store/executor/pending.hpp"

namespace kelvo::store::executor {

Error unavailable() { return Error{Error::InvalidCommand{"This change is not available yet."}}; }

Result<std::optional<std::string>> active_revision(sqlite::Connection&, std::string_view) {
  return std::unexpected(unavailable());
}

namespace production {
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
Result<std::optional<ShotDetails>> shot_details(sqlite::Connection&, std::string_view,
                                                std::string_view) {
  return std::unexpected(unavailable());
}
}  // namespace production

namespace finance {
Result<Applied> execute(sqlite::Connection&, std::string_view, const Command&) {
  return std::unexpected(unavailable());
}
Result<std::optional<std::vector<Command>>> try_budget_batch(sqlite::Connection&, std::string_view,
                                                             std::span<const Command>) {
  return std::optional<std::vector<Command>>{};
}
bool needs_validation(const Command&) { return false; }
Status validate(sqlite::Connection&, std::string_view) { return {}; }
}  // namespace finance

namespace mutation {
Result<Applied> move_strip(sqlite::Connection&, std::string_view, std::string_view,
                           std::optional<std::string_view>, std::uint32_t, MutationMode) {
  return std::unexpected(unavailable());
}
Status check_strip_unit(sqlite::Connection&, std::string_view, const StripKind&,
                        std::optional<std::string_view>) {
  return std::unexpected(unavailable());
}
Result<std::vector<Command>> relocate_tags(sqlite::Connection&, std::string_view,
                                           std::span<const ScriptBlock>,
                                           std::span<const ScriptBlock>) {
  return std::unexpected(unavailable());
}
}  // namespace mutation

namespace av {
Result<Applied> upsert(sqlite::Connection&, std::string_view, std::string_view, const AvRow&,
                       Events&) {
  return std::unexpected(unavailable());
}
Result<Applied> remove(sqlite::Connection&, std::string_view, std::string_view) {
  return std::unexpected(unavailable());
}
Result<Applied> reorder(sqlite::Connection&, std::string_view, std::string_view,
                        std::span<const std::string>) {
  return std::unexpected(unavailable());
}
Result<Command> create_shot(sqlite::Connection&, std::string_view, std::string_view,
                            std::string_view) {
  return std::unexpected(unavailable());
}
Result<std::vector<Command>> update_for_shot(sqlite::Connection&, std::string_view,
                                             std::string_view, const std::optional<Shot>&,
                                             Events&) {
  return std::unexpected(unavailable());
}
Result<std::vector<Command>> remove_for_scene(sqlite::Connection&, std::string_view,
                                              std::string_view) {
  return std::unexpected(unavailable());
}
Command with_restores(Command inverse, std::vector<Command> restores) {
  if (restores.empty()) return inverse;
  command::Batch batch{.commands = {}};
  batch.commands.push_back(std::move(inverse));
  for (Command& restore : restores) batch.commands.push_back(std::move(restore));
  return Command{std::move(batch)};
}
DomainEvent changed(std::string_view scene_id) {
  return domain_event::AvScriptChanged{.scene_id = std::string(scene_id)};
}
}  // namespace av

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
