#include "store/live/status.hpp"

#include "store/rows/codec.hpp"

namespace kelvo::store::live {

Result<std::optional<LiveStatus>> read_status(sqlite::Connection& connection,
                                              std::string_view project_id) {
  return rows::first(
      connection,
      "SELECT live_id, endpoint, client_id, archived, "
      "(SELECT count(*) FROM op_log WHERE project_id=?1 AND acknowledged=0), "
      "(SELECT count(*) FROM op_log WHERE project_id=?1 AND inverse_json IS NULL) "
      "FROM sync_state WHERE project_id=?1 AND attached=1",
      [](const sqlite::Statement& row) -> Result<LiveStatus> {
        LiveStatus out;
        std::int64_t archived = 0;
        Status status;
        rows::detail::take(status, row.text(0), out.live_id);
        rows::detail::take(status, row.text(1), out.endpoint);
        rows::detail::take(status, row.text(2), out.client_id);
        rows::detail::take(status, row.integer(3), archived);
        rows::detail::take(status, row.unsigned32(4), out.pending);
        rows::detail::take(status, row.unsigned32(5), out.conflicted);
        if (!status) return std::unexpected(status.error());
        out.archived = archived != 0;
        return out;
      },
      project_id);
}

}  // namespace kelvo::store::live
