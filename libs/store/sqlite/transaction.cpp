#include "store/sqlite/transaction.hpp"

#include <sqlite3.h>

namespace kelvo::store::sqlite {

Result<Transaction> Transaction::begin(Connection& connection, Behaviour behaviour) {
  // Through the statement cache: a transaction need not compile its BEGIN and COMMIT.
  const auto begun = behaviour == Behaviour::Immediate ? connection.begin_immediate()
                                                       : connection.execute("BEGIN DEFERRED");
  if (!begun) return std::unexpected(begun.error());
  return Transaction(connection);
}

Status Transaction::commit() {
  auto committed = connection_->execute("COMMIT");
  if (committed) open_ = false;
  return committed;
}

Transaction::~Transaction() {
  // A failed statement may already have ended the transaction; roll back only
  // what SQLite still holds open, and ignore the outcome: nothing can report it.
  if (open_ && sqlite3_get_autocommit(connection_->handle()) == 0) {
    (void)connection_->execute_batch("ROLLBACK");
  }
}

}  // namespace kelvo::store::sqlite
