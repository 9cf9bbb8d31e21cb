/*
 * Maps rows of the assets table to ProjectAsset values and back, and lets a row be inserted or
 * deleted but not altered. The reads hand each row to asset, which goes by column position, so the
 * column order in their SQL must match it. require_image and set both start from get, which looks
 * an id up within one project. set needs that earlier row twice: to refuse differing metadata and
 * as its return value. Its read and its write are separate statements, so they form one unit only
 * inside a transaction held by the caller.
 */
#include "store/assets/rows.hpp"

#include "store/rows/codec.hpp"
#include "store/rows/guards.hpp"

namespace kelvo::store::assets {

// `first` shifts all seven positions: get passes 0, while list passes 1 because its id comes
// first, so there sha256 is column 1 and byte_size column 7. One status serves all the columns and
// is tested once, before the record is returned.
Result<ProjectAsset> asset(const sqlite::Statement& row, int first) {
  ProjectAsset out;
  Status status;
  // SQLite integers are signed, so the size is read signed and converted only after the status
  // check; a NULL leaves out.byte_size unset.
  std::optional<std::int64_t> byte_size;
  rows::detail::take(status, row.text(first), out.sha256);
  rows::detail::take(status, row.text(first + 1), out.mime);
  rows::detail::take(status, row.text(first + 2), out.filename);
  rows::detail::take(status, row.optional_unsigned32(first + 3), out.width);
  rows::detail::take(status, row.optional_unsigned32(first + 4), out.height);
  rows::detail::take(status, row.optional_text(first + 5), out.added_at);
  rows::detail::take(status, row.optional_integer(first + 6), byte_size);
  if (!status) return std::unexpected(status.error());
  // The schema keeps byte_size at 0 or more.
  if (byte_size) out.byte_size = static_cast<std::uint64_t>(*byte_size);
  return out;
}

Result<std::optional<ProjectAsset>> get(sqlite::Connection& connection, std::string_view project_id,
                                        std::string_view asset_id) {
  return rows::first(
      connection,
      "SELECT sha256, mime, filename, width, height, added_at, byte_size FROM assets "
      "WHERE project_id = ?1 AND id = ?2",
      [](const sqlite::Statement& row) { return asset(row, 0); }, project_id, asset_id);
}

Status require_image(sqlite::Connection& connection, std::string_view project_id,
                     std::string_view asset_id, std::string_view record, Refusal refusal) {
  auto found = get(connection, project_id, asset_id);
  // Two levels to tell apart: the Result fails when the query does, the optional inside it is
  // empty when the project has no such row.
  if (!found) return std::unexpected(found.error());
  if (!*found) return std::unexpected(Error{Error::Missing{record, std::string(asset_id)}});
  if (!is_imported_image(**found)) return refuse(refusal);
  return {};
}

Result<json::Keyed<ProjectAsset>> list(sqlite::Connection& connection,
                                       std::string_view project_id) {
  return rows::collect(
      connection,
      "SELECT id, sha256, mime, filename, width, height, added_at, byte_size FROM assets "
      "WHERE project_id = ?1 ORDER BY id",
      rows::keyed(0, [](const sqlite::Statement& row) { return asset(row, 1); }), project_id);
}

Result<std::optional<ProjectAsset>> set(sqlite::Connection& connection, std::string_view project_id,
                                        std::string_view asset_id,
                                        const std::optional<ProjectAsset>& record) {
  auto previous = get(connection, project_id, asset_id);
  if (!previous) return previous;
  if (record) {
    // An equal record passes this test and goes on to the insert, where the conflict clause leaves
    // the existing row alone.
    if (*previous && **previous != *record) return refuse(Refusal::AssetMetadataImmutable);
    if (auto inserted = rows::execute(
            connection,
            "INSERT INTO assets (id, project_id, sha256, mime, filename, width, height, added_at, "
            "byte_size) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(id) DO NOTHING",
            asset_id, project_id, record->sha256, record->mime, record->filename, record->width,
            record->height, record->added_at, record->byte_size);
        !inserted) {
      return std::unexpected(inserted.error());
    }
    return previous;
  }
  // Asked before the DELETE, so a refusal leaves the row in place.
  if (auto guarded = rows::guards::ensure_unreferenced(connection, project_id, "assets", asset_id);
      !guarded) {
    return std::unexpected(guarded.error());
  }
  if (auto deleted = rows::execute(
          connection, "DELETE FROM assets WHERE id = ?1 AND project_id = ?2", asset_id, project_id);
      !deleted) {
    return std::unexpected(deleted.error());
  }
  return previous;
}

}  // namespace kelvo::store::assets
