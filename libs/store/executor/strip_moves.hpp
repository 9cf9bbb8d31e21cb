// Stripboard moves: taking a strip out of its shoot day (or the boneyard)
// and placing it in another list, and the guard that keeps a scene strip on
// shoot days of the scene's unit. Everything runs in the caller's
// transaction and never commits; one thread at a time, like the connection.
#pragma once

#include "core/commands/command.hpp"
#include "core/json/codec.hpp"
#include "core/model/strip.hpp"
#include "store/error.hpp"
#include "store/executor/mode.hpp"
#include "store/rows/schedule.hpp"
#include "store/sqlite/connection.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvo::store::executor::mutation {

// Moves the strip to index `position` of the list of `to_day_id` (the boneyard when none), counted
// without the strip itself, and renumbers every touched list 0, 1, 2, ..., writing only the strips
// whose row changes. The inverse is a Batch of SetStrip holding each written strip as stored
// before, so an undo restores old gaps too; the event is ScheduleChanged naming the old list, then
// the new one when it differs (none for the boneyard). Missing "Strip" for an unknown id;
// StripPosition past the end of the list; in mode Edit only, Refusal::SceneOffUnit for a scene
// strip sent to another day of a different unit. A day id that names nothing fails on its foreign
// key (Sql). Rows may be written before a failure: the caller rolls back.
[[nodiscard]] Result<Applied> move_strip(sqlite::Connection& connection,
                                         std::string_view project_id, std::string_view strip_id,
                                         std::optional<std::string_view> to_day_id,
                                         std::uint32_t position, MutationMode mode);

// Gives every strip of `strips` its index as its position and upserts those
// that differ from their row in `before` (all strips as stored in this
// transaction), adding a SetStrip that restores that row to `inverse`.
// StripPosition when an index no longer fits in 32 bits; the first failing
// write ends the call.
[[nodiscard]] Status write_strips(sqlite::Connection& connection, std::string_view project_id,
                                  json::Keyed<StripItem> strips,
                                  const rows::schedule::StoredStrips& before,
                                  std::vector<Command>& inverse);

// Refusal::SceneOffUnit when a
// scene strip would lie on `shoot_day_id` of another unit. The boneyard, a
// banner and a day break pass without a query.
[[nodiscard]] Status check_strip_unit(sqlite::Connection& connection, std::string_view project_id,
                                      const StripKind& kind,
                                      std::optional<std::string_view> shoot_day_id);

}  // namespace kelvo::store::executor::mutation
