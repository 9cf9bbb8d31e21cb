// The asset rows: how a row of `assets` maps onto a ProjectAsset, and the
// two reads every other part of the store looks assets up with. The seven
// metadata columns are always read in the order sha256, mime, filename,
// width, height, added_at, byte_size. One thread at a time, like the
// connection.
#pragma once

#include "core/assets/project_asset.hpp"
#include "core/json/codec.hpp"
#include "store/error.hpp"
#include "store/sqlite/connection.hpp"

#include <optional>
#include <string_view>

namespace kelvo::store::assets {

// The asset of that id in the project; none for no row.
[[nodiscard]] Result<std::optional<ProjectAsset>> get(sqlite::Connection& connection,
                                                      std::string_view project_id,
                                                      std::string_view asset_id);
// Every asset of the project, by id.
[[nodiscard]] Result<json::Keyed<ProjectAsset>> list(sqlite::Connection& connection,
                                                     std::string_view project_id);
// The record from seven consecutive columns starting at `first`. A width
// or height outside 32 bits, or a column of the wrong kind, fails as Sql.
[[nodiscard]] Result<ProjectAsset> asset(const sqlite::Statement& row, int first);

}  // namespace kelvo::store::assets
