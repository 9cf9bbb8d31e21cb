/*
 * Reads one column of the project row through a bound id, passing SQLite failures back as error
 * values, and builds the not-found error for shoot days.
 */
#include "store/assets/rows.hpp"
#include "store/executor/production.hpp"
#include "store/rows/codec.hpp"
#include "store/rows/production.hpp"

#include <fmt/format.h>
#include <sqlite3.h>

namespace kelvo::store::executor {

Result<std::optional<std::string>> active_revision(sqlite::Connection& connection,
                                                   std::string_view project_id) {
  auto statement = connection.prepare("SELECT active_rev_id FROM projects WHERE id = ?1");
  if (!statement) return std::unexpected(statement.error());
  if (auto bound = statement->bind_all(project_id); !bound) return std::unexpected(bound.error());
  auto row = statement->step();
  if (!row) return std::unexpected(row.error());
  // step() gives false when no row matched. Reporting that as an error keeps a missing project
  // apart from a project whose active_rev_id is NULL, which returns an empty optional.
  if (!*row) return std::unexpected(sqlite::Error{SQLITE_DONE, "Query returned no rows"});
  auto revision = statement->optional_text(0);
  if (!revision) return std::unexpected(revision.error());
  return std::move(*revision);
}

namespace production {

Error missing(std::string_view shoot_day_id) {
  return Error{Error::Missing{"Shoot day", std::string(shoot_day_id)}};
}

}  // namespace production
}  // namespace kelvo::store::executor
