/*
 * Reads a bundle's project as a full snapshot, a summary or the bare project row. The snapshot and
 * the summary each run inside one deferred transaction, so all their queries see the same state of
 * the database even if another connection writes in between. The project row comes from a single
 * lookup and needs no transaction.
 */
#include "store/bundle/bundle.hpp"
#include "store/rows/production.hpp"
#include "store/snapshot/snapshot.hpp"
#include "store/snapshot/summary.hpp"
#include "store/sqlite/transaction.hpp"

namespace kelvo::store::bundle {

namespace {

// Runs `read` inside one deferred transaction; a failure rolls it back.
template <class Read>
auto in_read_transaction(sqlite::Connection& connection, Read read) -> decltype(read()) {
  auto transaction =
      sqlite::Transaction::begin(connection, sqlite::Transaction::Behaviour::Deferred);
  if (!transaction) return std::unexpected(Error{transaction.error()});
  auto value = read();
  if (!value) return value;
  // A failed commit turns a value already read into an error.
  if (auto committed = transaction->commit(); !committed) {
    return std::unexpected(Error{committed.error()});
  }
  return value;
}

}  // namespace

Result<ProjectSnapshot> Bundle::project_snapshot() {
  return in_read_transaction(connection_, [&] { return snapshot::read(connection_, project_id_); });
}

Result<ProjectInfo> Bundle::project_info() {
  auto project = rows::production::project_rows().get(connection_, project_id_);
  if (!project) return std::unexpected(project.error());
  // The lookup worked but found no row, which is an error here and not an empty result.
  if (!*project) return std::unexpected(Error{Error::ProjectCount{}});
  return std::move(**project);
}

Result<kelvo::store::summary::BundleSummary> Bundle::summary() {
  return in_read_transaction(connection_,
                             [&] { return store::summary::read(connection_, project_id_); });
}

}  // namespace kelvo::store::bundle
