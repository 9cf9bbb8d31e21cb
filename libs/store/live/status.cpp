/*
 * Reads one project's attached enrollment row, with its two operation counts, and moves it into a
 * LiveStatus.
 */
#include "store/live/status.hpp"

#include "store/live/tables.hpp"
#include "store/rows/described.hpp"

#include <utility>

namespace kelvo::store::live {

Result<std::optional<LiveStatus>> read_status(sqlite::Connection& connection,
                                              std::string_view project_id) {
  // Built on the first call and reused after that. The project id must stay bound as ?1, because
  // the subqueries behind both counts read it as well as this WHERE clause.
  static const rows::described::Select<tables::EnrollmentRow> select(
      {"live_id", "endpoint", "client_id", "archived", "unacknowledged", "conflicted"},
      "WHERE project_id=?1 AND attached=1");
  auto row = select.first(connection, project_id);
  if (!row) return std::unexpected(row.error());
  // A failed read was returned above; an empty row here is a success without a status.
  if (!*row) return std::optional<LiveStatus>{};
  return std::optional<LiveStatus>{LiveStatus{.live_id = std::move((*row)->live_id),
                                              .endpoint = std::move((*row)->endpoint),
                                              .client_id = std::move((*row)->client_id),
                                              .archived = (*row)->archived,
                                              .pending = (*row)->unacknowledged,
                                              .conflicted = (*row)->conflicted}};
}

}  // namespace kelvo::store::live
