// Shots and overhead plans in their rows. These tables are read column by
// column rather than through json_object; writes bind every field. A shot's
// `captured_at` is stored as its JSON text (a quoted string). A shot's
// details and an overhead's north angle live beside the record and survive
// its upserts. One thread at a time, like the connection.
#pragma once

#include "core/json/codec.hpp"
#include "core/model/overhead.hpp"
#include "core/model/shot.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvo::store::rows::visuals {

[[nodiscard]] Result<std::optional<Shot>> shot(sqlite::Connection& connection,
                                               std::string_view project_id,
                                               std::string_view shot_id);
// In script order: scene sort key and id, then shot sort key and id. A shot
// whose scene row is missing is not listed.
[[nodiscard]] Result<json::Keyed<Shot>> shots(sqlite::Connection& connection,
                                              std::string_view project_id);
[[nodiscard]] Status set_shot(sqlite::Connection& connection, std::string_view project_id,
                              std::string_view shot_id, const std::optional<Shot>& shot);
[[nodiscard]] Result<std::optional<Overhead>> overhead(sqlite::Connection& connection,
                                                       std::string_view project_id,
                                                       std::string_view overhead_id);
// Scene sort key and id, then plan name and id.
[[nodiscard]] Result<json::Keyed<Overhead>> overheads(sqlite::Connection& connection,
                                                      std::string_view project_id);
[[nodiscard]] Status set_overhead(sqlite::Connection& connection, std::string_view project_id,
                                  std::string_view overhead_id,
                                  const std::optional<Overhead>& overhead);

// Columns 0 to 14 of a shot row. A `captured_at` that is not a JSON
// date-time fails as a column conversion error (Sql).
[[nodiscard]] Result<Shot> decode_shot(const sqlite::Statement& row);
// Columns 0 to 6 of an overhead row: the plan without its nodes, and the
// `canvas_json` text.
[[nodiscard]] Result<std::pair<Overhead, std::string>> decode_overhead(
    const sqlite::Statement& row);

}  // namespace kelvo::store::rows::visuals
