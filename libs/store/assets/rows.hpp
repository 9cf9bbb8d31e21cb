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
// Passes an asset of the project whose mime starts with "image/" and whose
// width and height are recorded. Missing { record, id } (`record` a static
// text of the caller) without such an asset; otherwise `refusal`.
[[nodiscard]] Status require_image(sqlite::Connection& connection, std::string_view project_id,
                                   std::string_view asset_id, std::string_view record,
                                   Refusal refusal);
// Every asset of the project, by id.
[[nodiscard]] Result<json::Keyed<ProjectAsset>> list(sqlite::Connection& connection,
                                                     std::string_view project_id);
// The record from seven consecutive columns starting at `first`. A width
// or height outside 32 bits, or a column of the wrong kind, fails as Sql.
[[nodiscard]] Result<ProjectAsset> asset(const sqlite::Statement& row, int first);

// Registers `record` under `asset_id`, or deletes the row with none, and
// returns what was there before. A registered row never changes: setting it
// again to the same seven fields does nothing, other metadata is refused
// (Refusal::AssetMetadataImmutable). A delete is refused as
// guards::ensure_unreferenced says while a board image, a take's continuity
// photos, a location's scout photos or a scout photo position in the settings
// name the asset; a storyboard or underlay still naming it fails
// on its foreign key (Sql). Deleting an id without a row succeeds. The
// stored file is never touched.
[[nodiscard]] Result<std::optional<ProjectAsset>> set(sqlite::Connection& connection,
                                                      std::string_view project_id,
                                                      std::string_view asset_id,
                                                      const std::optional<ProjectAsset>& record);

}  // namespace kelvo::store::assets
