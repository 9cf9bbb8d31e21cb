// Camera takes and A/V script rows. Neither table has a project column: a
// take belongs to a project through its shot, an A/V row through its scene,
// and every statement joins to those to stay inside the project. The take
// writers also return the inverse command and the TakeChanged events of the
// change. One thread at a time, like the connection.
#pragma once

#include "core/av/av_script.hpp"
#include "core/commands/command.hpp"
#include "core/commands/domain_event.hpp"
#include "core/json/codec.hpp"
#include "core/slate/take.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvo::store::rows {

namespace takes {

// The inverse of a take write and the event announcing it.
struct Change {
  Command inverse = {};
  DomainEvent event = {};
  friend bool operator==(const Change&, const Change&) = default;
};

[[nodiscard]] Result<std::optional<Take>> find(sqlite::Connection& connection,
                                               std::string_view project_id,
                                               std::string_view take_id);
// By the shot's scene id, the shot's sort key and id, take number, take id.
[[nodiscard]] Result<json::Keyed<Take>> list(sqlite::Connection& connection,
                                             std::string_view project_id);
// Writes the take. Refusal::TakeOfOtherProject when the id is a take of a shot outside the project.
// A move to another shot also pushes TakeChanged for the old shot onto `events`.
[[nodiscard]] Result<Change> upsert(sqlite::Connection& connection, std::string_view project_id,
                                    std::string_view take_id, const Take& take,
                                    std::vector<DomainEvent>& events);
// Missing "Take" when the project has no take of that id.
[[nodiscard]] Result<Change> remove(sqlite::Connection& connection, std::string_view project_id,
                                    std::string_view take_id);
// Deletes the shot's takes; one restoring UpsertTake per take, by take
// number, and one TakeChanged on `events` when there were any.
[[nodiscard]] Result<std::vector<Command>> remove_for_shot(sqlite::Connection& connection,
                                                           std::string_view project_id,
                                                           std::string_view shot_id,
                                                           std::vector<DomainEvent>& events);
}  // namespace takes

namespace av {

[[nodiscard]] Result<std::optional<AvRow>> get(sqlite::Connection& connection,
                                               std::string_view project_id,
                                               std::string_view row_id);
// In scene order, then row sort key and id; each filter, when given, keeps
// only the rows of that scene or linked to that shot.
[[nodiscard]] Result<json::Keyed<AvRow>> list(sqlite::Connection& connection,
                                              std::string_view project_id,
                                              std::optional<std::string_view> scene_id,
                                              std::optional<std::string_view> shot_id);
[[nodiscard]] Result<std::pair<std::string, AvRow>> decode(const sqlite::Statement& row);
// Writes the row under its scene. Refusal::AvRowOutsideProject when the
// scene is not of the project, or the stored row's scene is not.
[[nodiscard]] Status put(sqlite::Connection& connection, std::string_view project_id,
                         std::string_view row_id, const AvRow& row);
// Deletes the row when its scene is of the project; no row is no error.
[[nodiscard]] Status remove(sqlite::Connection& connection, std::string_view project_id,
                            std::string_view row_id);

}  // namespace av

}  // namespace kelvo::store::rows
